// Every component on one screen, drawn to a PNG in the build folder for a
// person to look at (ui_gallery.png). Needs a GL context (the offscreen
// driver); skipped without one.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/display/Image.h"
#include "platform/display/TextureAtlas.h"
#include "platform/gl/Snapshot.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Callout.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/List.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/ScrollText.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ToggleSwitch.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string and no error, which the caller cannot tell from an empty file.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A list row made of a label on a coloured background. The label is built in the constructor
// because commitData writes to it without a check.
class RowRenderer : public LayoutGroup, public ListItemRenderer {
public:
    RowRenderer() {
        auto l = std::make_shared<HorizontalLayout>();
        l->setPadding(6);
        setLayout(l);
        // The size is only a start, as a group stretches its background skin to its own size.
        auto bg = std::make_unique<Quad>(10, 10, 0x303848);
        setBackgroundSkin(std::move(bg));
        label = addChild(std::make_unique<Label>());
    }
    Label* label;

protected:
    void commitData() override {
        // Without data the old text stays. The items must be std::string objects, since any_cast
        // throws on another type, a plain char pointer included.
        if (data()) label->setText(std::any_cast<std::string>(*data()));
        // Both colours are written, so a row that loses the selection goes back to its normal one.
        // A background that is no Quad is left as it is.
        if (auto* q = dynamic_cast<Quad*>(backgroundSkin())) q->setColor(isSelected() ? 0x2E7D32 : 0x303848);
    }
};

class GalleryTest : public uitest::UiTest {};

}  // namespace

TEST_F(GalleryTest, EveryComponentOnOneScreen) {
    if (!gl::OffscreenContext::instance()) GTEST_SKIP() << "no GL context";
    const std::filesystem::path assets = std::filesystem::path(OKEY_SOURCE_DIR) / "assets";
    // Both faces are registered under the same name, so the text formats below name one family for
    // plain and bold text.
    for (const char* name : {"SansSerif0", "SansSerif0Bold"}) {
        auto page = Texture::fromPngFile((assets / "embedded/fonts" / (std::string(name) + ".png")).string());
        auto font = BitmapFont::fromXml(readFile(assets / "embedded/fonts" / (std::string(name) + ".fnt")), page);
        ASSERT_NE(font, nullptr) << name;
        FontRegistry::instance().registerFont(font, "SansSerif0");
    }
    auto uiTex = Texture::fromPngFile((assets / "app/atlases/ui.png").string());
    auto atlas = TextureAtlas::fromXml(uiTex, readFile(assets / "app/atlases/ui.xml"));
    ASSERT_NE(atlas, nullptr);
    auto tex = [&](const char* n) { return atlas->getTexture(n); };
    // The resolver holds a reference to the local atlas, so it must not stay installed when the
    // test returns; it is reset at the end.
    ImageLoader::setTextureResolver([&](const std::string& n) { return atlas->getTexture(n); });

    stage.setStageSize(1280, 720);
    stage.setColor(0x1B2330);
    PopUpManager::instance().setRoot(&stage);
    // These styles are static and shared with the other tests in the process. They are set before
    // the first component is made and put back at the end.
    Label::globalStyle() = TextFormat{"SansSerif0", 22, 0xFFFFFF};
    TextFormat buttonText{"SansSerif0", 22, 0xFFFFFF};
    buttonText.hAlign = HAlign::Center;
    Button::globalTextFormat() = buttonText;

    auto* root = stage.addChild(std::make_unique<LayoutGroup>());
    auto rootLayout = std::make_shared<HorizontalLayout>();
    // The pixel check near the end counts on this padding to find the first button.
    rootLayout->setPadding(20);
    rootLayout->setGap(30);
    root->setLayout(rootLayout);

    // Column 1: buttons, switch, slider, tabs, label, input, picture.
    auto* col1 = root->addChild(std::make_unique<LayoutGroup>());
    auto v1 = std::make_shared<VerticalLayout>();
    v1->setGap(14);
    col1->setLayout(v1);
    // One texture serves all three states and only its tint changes. The button is returned as an
    // owning pointer; addChild takes it over and gives back the plain pointer that is kept for the
    // disabled and the pressed button.
    auto makeButton = [&](const std::string& label, uint32_t downTint) {
        auto b = std::make_unique<Button>();
        auto skin = std::make_unique<ImageSkin>(tex("btn_blank_green"));
        // The middle part starts 30 in and 20 down and measures 40 by 20. It takes up the
        // stretching to 260 by 64, while the corners keep their shape.
        skin->setScale9Grid(Rect{30, 20, 40, 20});
        skin->setSize(260, 64);
        skin->setColorForState(ButtonState::Up, 0xFFFFFF);
        skin->setColorForState(ButtonState::Down, downTint);
        skin->setColorForState(ButtonState::Disabled, 0x777777);
        b->setDefaultSkin(std::move(skin));
        b->setLabel(label);
        return b;
    };
    col1->addChild(makeButton("Tamam", 0x757575));
    auto* disabled = col1->addChild(makeButton("Devre dışı", 0x757575));
    disabled->setEnabled(false);
    auto* pressed = col1->addChild(makeButton("Basılı", 0x757575));
    auto* sw = col1->addChild(std::make_unique<ToggleSwitch>());
    sw->track()->setDefaultSkin(std::make_unique<Image>(tex("track_gray")));
    auto thumb = std::make_unique<ImageSkin>(tex("thumb"));
    thumb->setColorForState(ButtonState::Up, 0x00FF00);
    sw->thumb()->setDefaultSkin(std::move(thumb));
    sw->setPaddingLeft(20);
    sw->setPaddingRight(20);
    sw->setSelected(true);
    auto* slider = col1->addChild(std::make_unique<Slider>());
    auto track = std::make_unique<Image>(tex("track_gray"));
    // Keeps 64 at the left and right and 24 at the top and bottom unstretched, hence width - 128
    // and height - 48. The max holds the middle at 1 or more: a texture 100 wide would otherwise
    // give -28.
    track->setScale9Grid(Rect{64, 24, std::max(1.0f, tex("track_gray")->width() - 128), std::max(1.0f, tex("track_gray")->height() - 48)});
    slider->minimumTrack()->setDefaultSkin(std::move(track));
    auto coin = std::make_unique<Image>(tex("ic_coin"));
    coin->setSize(48, 48);
    slider->thumb()->setDefaultSkin(std::move(coin));
    slider->setMinimumPadding(20);
    slider->setMaximumPadding(20);
    slider->setExplicitWidth(300);
    // The range and step come before the value, so that 40000 is set against them. It lies on a
    // step: 40000 - 750 is 39250, or 785 steps of 50.
    slider->setMinimum(750);
    slider->setMaximum(100000);
    slider->setStep(50);
    slider->setValue(40000);
    auto* tabs = col1->addChild(std::make_unique<TabBar>());
    // A factory rather than one button, because each tab needs its own button and skins: a display
    // object has a single parent. The skins are 1 wide and so ask for no width of their own.
    tabs->setTabFactory([] {
        auto b = std::make_unique<Button>();
        b->setDefaultSkin(std::make_unique<Quad>(1, 50, 0x000000));
        b->setDefaultSelectedSkin(std::make_unique<Quad>(1, 50, 0x454545));
        return b;
    });
    tabs->setTabs({"ARKADAŞLARIM", "ÇEVRİMİÇİ"});
    tabs->setExplicitWidth(320);
    auto* caption = col1->addChild(std::make_unique<Label>("Seviye 12 · 1.5M çip"));
    caption->setFontColor(0xDEBB00);
    auto* input = col1->addChild(std::make_unique<TextInput>());
    input->setBackgroundSkin(std::make_unique<Quad>(320, 44, 0xFFFFFF));
    // Black text of its own, as the white of the shared formats could not be seen on the white
    // background.
    input->setTextFormat(TextFormat{"SansSerif0", 22, 0x000000});
    input->setPadding(Padding{6, 10, 6, 10});
    input->setText("Merhaba!");
    auto* pic = col1->addChild(std::make_unique<ImageLoader>());
    // A texture name, not an address, so the picture comes through the resolver set above.
    pic->setSource("ic_coin");
    pic->setSize(64, 64);

    // Column 2: list, grid.
    auto* col2 = root->addChild(std::make_unique<LayoutGroup>());
    auto v2 = std::make_shared<VerticalLayout>();
    v2->setGap(16);
    col2->setLayout(v2);
    auto* list = col2->addChild(std::make_unique<List>());
    list->setSize(340, 250);
    auto listLayout = std::make_shared<VerticalLayout>();
    listLayout->setGap(4);
    // Justify stretches the rows to the width of the list.
    listLayout->setHorizontalAlign(HorizontalAlign::Justify);
    list->setLayout(listLayout);
    list->setScrollBarThumbFactory([] { return std::make_unique<Quad>(6, 6, 0x999999); });
    // Called whenever the list needs another row, so it has to build a new renderer each time.
    list->setItemRendererFactory([] { return std::make_unique<RowRenderer>(); });
    std::vector<std::any> rows;
    // Wrapped in std::string because RowRenderer casts the items to that type; the bare literals
    // would be stored as pointers.
    for (const char* n : {"Ayşe", "Mehmet", "Zeynep", "Can", "Elif", "Burak", "Deniz", "Ece"}) rows.emplace_back(std::string(n));
    list->setDataProvider(std::make_shared<ListCollection>(rows));
    list->setSelectedIndex(1);
    auto* grid = col2->addChild(std::make_unique<DataGrid>());
    grid->setSize(340, 150);
    // The first string of each column is the key under which the rows below keep their cell, so
    // the two must match. The first column is fixed at 60; NaN leaves a width open.
    grid->setColumns({{"num", "El", 60, {}, {}}, {"a", "Ali", NaN, {}, {}}, {"b", "Boş", NaN, {}, {}}, {"c", "Cem", NaN, {}, {}}});
    using Row = std::map<std::string, std::string>;
    grid->setDataProvider(std::make_shared<ListCollection>(std::vector<std::any>{
        Row{{"num", "1"}, {"a", "10"}, {"b", "20"}, {"c", "-101"}}, Row{{"num", "2"}, {"a", "5"}, {"b", "5"}, {"c", "5"}}}));

    // Column 3: scrolling HTML.
    auto* help = root->addChild(std::make_unique<ScrollText>());
    help->setSize(360, 420);
    help->setTextFormat(TextFormat{"SansSerif0", 20, 0xFFFFFF});
    help->setIsHtml(true);
    help->setBackgroundSkin(std::make_unique<Quad>(10, 10, 0x10151E));
    help->setPadding(12);
    help->setText(
        "<h2>TURNUVA KURALLARI</h2><ul><li>Turnuva 7 aşamalıdır.</li><li>En az ceza puanı alan iki oyuncu "
        "<b>bir üst aşamaya</b> geçer.</li><li>Toplam 2 oyun kaybeden elenir.</li></ul><b>Kurallar</b><br><p>Dört "
        "oyuncu birkaç el oynar; amaç en az puanla bitirmektir.</p>");

    // A drawer, open, on the right; a callout pointing at the pressed button.
    auto* drawers = stage.addChild(std::make_unique<Drawers>());
    drawers->setSize(1280, 720);
    // The drawers cover the whole stage and lie above the three columns. An empty sprite as
    // content keeps the columns in view and lets the press further down reach the button.
    drawers->setContent(std::make_unique<Sprite>());
    auto menu = std::make_unique<LayoutGroup>();
    auto mv = std::make_shared<VerticalLayout>();
    mv->setPadding(20);
    mv->setGap(12);
    menu->setLayout(mv);
    menu->setBackgroundSkin(std::make_unique<Quad>(220, 720, 0x202A38));
    menu->addChild(std::make_unique<Label>("MASADAN AYRIL"));
    drawers->setRightDrawer(std::move(menu));
    drawers->setOverlay(0x000000, 0.2f);

    // Lays everything out once, so that the button has its final place before the callout is
    // pointed at it.
    frames();
    auto calloutBody = std::make_unique<Label>("Bu düğmeye basın");
    // Makes new skins for each callout, as display objects cannot be shared. It refers to the
    // local tex, so it too is replaced before the test returns.
    Callout::calloutFactory() = [&] {
        auto c = std::make_unique<Callout>();
        c->setPadding(14);
        auto bg = std::make_unique<Image>(tex("callout-background"));
        bg->setScale9Grid(Rect{11, 11, 11, 11});
        bg->setColor(0x333333);
        c->setBackgroundSkin(std::move(bg));
        // The order of the names goes with the sides: 0 top, 1 right, 2 bottom, 3 left. Each arrow
        // points away from the box on its own side.
        for (int side = 0; side < 4; ++side) {
            static const char* names[] = {"callout-arrow-up", "callout-arrow-right", "callout-arrow-down", "callout-arrow-left"};
            auto a = std::make_unique<Image>(tex(names[side]));
            a->setColor(0x333333);
            if (side == 0) c->setTopArrowSkin(std::move(a));
            if (side == 1) c->setRightArrowSkin(std::move(a));
            if (side == 2) c->setBottomArrowSkin(std::move(a));
            if (side == 3) c->setLeftArrowSkin(std::move(a));
        }
        c->setArrowGaps(-2);
        return c;
    };
    Callout::show(std::move(calloutBody), pressed, {CalloutSide::Right}, false);
    frames();
    // The bounds exist only while the button is on the stage. They are read after the frames
    // above, when the layout has settled.
    Rect pb = *pressed->stageBounds();
    // The point lies inside the 260 by 64 button. The finger stays down until both pictures are
    // taken, or the button would be drawn in its up state.
    press(pb.x + 40, pb.y + 30);  // drawn in its down state
    frames();
    EXPECT_EQ(pressed->currentState(), ButtonState::Down);
    drawers->openRightDrawer(0);  // its overlay would have taken the press
    frames();

    const auto path = std::filesystem::path(OKEY_BINARY_DIR) / "ui_gallery.png";
    ASSERT_TRUE(gl::renderToPng(stage, path.string()));
    // A low bar that catches an empty or nearly empty file; how the picture looks is left to the
    // eye.
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    // The first button is green; the disabled one grey; the pressed one darker.
    auto up = px->at(static_cast<int>(root->x() + 20 + 130), 20 + 32);
    EXPECT_GT(up[1], up[0]);
    // Lifts the finger where it went down, then undoes the static settings, so that later tests
    // neither inherit this look nor call lambdas whose captured locals are gone.
    release(pb.x + 40, pb.y + 30);
    Callout::calloutFactory() = [] { return std::make_unique<Callout>(); };
    Label::globalStyle() = TextFormat{};
    Button::globalTextFormat() = TextFormat{};
    // A button's default text is centred both ways, so a plain TextFormat alone would not restore
    // it.
    Button::globalTextFormat().hAlign = HAlign::Center;
    Button::globalTextFormat().vAlign = VAlign::Center;
    ImageLoader::setTextureResolver(nullptr);
    FontRegistry::instance().unregisterFont("SansSerif0");
}
