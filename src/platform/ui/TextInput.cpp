/*
 * Edits one line of UTF-8 text. A touch gives focus, and focus connects the stage's key and text
 * signals to the editing methods. text_ is held in bytes while caret_ and maxChars_ count
 * characters, so edits go through charStarts to convert between them. An edit updates text_ and
 * caret_, invalidates and fires change; draw later sets up the fields and works out the caret's
 * place. Focus is shared by all inputs through focusRef, so setFocus first takes it from its
 * present holder.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/ui/TouchClaims.h"

namespace plat::ui {

namespace {

// One reference for the whole program, which is what limits focus to a single input.
DisplayRef<TextInput>& focusRef() {
    static DisplayRef<TextInput> r;
    return r;
}
std::function<void(bool)>& keyboardHook() {
    static std::function<void(bool)> h;
    return h;
}

// Byte offsets of each character start, plus the end.
std::vector<std::size_t> charStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. An "a" followed
    // by a two-byte character gives 0, 1 and the end 3, so charCount is 2.
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}
int charCount(const std::string& s) { return static_cast<int>(charStarts(s).size()) - 1; }

// Drops control characters and broken sequences from typed text.
std::string cleanTyped(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // The lead byte tells the length of the sequence; 0 marks a byte that cannot start one.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A stray or cut-off sequence is skipped one byte at a time, so reading picks up again at
        // the next valid start.
        if (len == 0 || i + len > in.size()) {
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(in[i + k]) & 0xC0) != 0x80) ok = false;
        if (!ok) {
            ++i;
            continue;
        }
        // Single bytes below 0x20 are left out, tab and newline among them, which keeps the text
        // on one line.
        if (len > 1 || c >= 0x20) out.append(in, i, static_cast<std::size_t>(len));
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace

TextInput* TextInput::focused() { return focusRef().get(); }
void TextInput::setKeyboardHook(std::function<void(bool active)> hook) { keyboardHook() = std::move(hook); }

TextInput::TextInput() {
    auto p = std::make_unique<TextField>(0, 0);
    p->setTouchable(false);
    p->setAutoSize(TextAutoSize::Both);
    p->setWordWrap(false);
    promptField_ = addChild(std::move(p));
    auto f = std::make_unique<TextField>(0, 0);
    f->setTouchable(false);
    f->setAutoSize(TextAutoSize::Both);
    f->setWordWrap(false);
    field_ = addChild(std::move(f));
    // Added last, so the caret is drawn above both texts. None of the three children is touchable,
    // which leaves touches to the input itself.
    caretQuad_ = addChild(std::make_unique<Quad>(2, 10, 0x000000));
    caretQuad_->setVisible(false);
    caretQuad_->setTouchable(false);
    touchConnection_ = touch.add([this](TouchEvent& e) { handleTouch(e); });
}

TextInput::~TextInput() {
    // Tests refersTo alone, without the expiry check in hasFocus. Just the shared reference and
    // the keyboard hook are settled here; focusOut is not fired.
    if (focusRef().refersTo(this)) {
        focusRef().reset();
        if (keyboardHook()) keyboardHook()(false);
    }
}

void TextInput::setText(std::string t) {
    t = cleanTyped(t);
    // Cuts at a character start, never inside a sequence. With a limit of 3, a text whose third
    // character takes two bytes after two single-byte ones is cut to 4 bytes.
    if (maxChars_ > 0 && charCount(t) > maxChars_) t.resize(charStarts(t)[static_cast<std::size_t>(maxChars_)]);
    // Compared after cleaning and cutting, so a text that ends up the same moves no caret and
    // fires no change.
    if (t == text_) return;
    text_ = std::move(t);
    caret_ = charCount(text_);
    invalidate(Invalidation::DATA);
    change.dispatch();
}

void TextInput::setPrompt(std::string p) {
    prompt_ = std::move(p);
    invalidate(Invalidation::DATA);
}

void TextInput::setMaxChars(int n) {
    maxChars_ = std::max(0, n);
    // Passing the text through setText again applies the new limit, puts the caret at the end and
    // fires change. A limit of 0 means none.
    if (maxChars_ > 0 && charCount(text_) > maxChars_) setText(text_);
}

void TextInput::setEditable(bool e) {
    editable_ = e;
    if (!e) clearFocus();
}

void TextInput::setCaretIndex(int i) {
    // Clamped here, so the arrow keys can ask for one step past either end without a check of
    // their own.
    caret_ = std::clamp(i, 0, charCount(text_));
    invalidate(Invalidation::SELECTED);
}

void TextInput::setTextFormat(const TextFormat& f) {
    format_ = f;
    invalidate(Invalidation::STYLES);
}
void TextInput::setPromptColor(uint32_t c) {
    promptColor_ = c;
    invalidate(Invalidation::STYLES);
}
void TextInput::setPadding(const Padding& p) {
    padding_ = p;
    invalidate(Invalidation::LAYOUT);
}

void TextInput::setBackgroundSkin(std::unique_ptr<DisplayObject> skin) {
    if (background_) {
        DisplayObject* old = background_;
        background_ = nullptr;
        releaseLater(detachChild(old));
    }
    // The skin's own size is taken now, because draw stretches it to the input; it serves as the
    // smallest measured size.
    skinW_ = skin ? skin->width() : 0;
    skinH_ = skin ? skin->height() : 0;
    // Index 0 puts the skin behind the texts and the caret.
    if (skin) background_ = addChildAt(std::move(skin), 0);
    invalidate(Invalidation::SKIN);
}

bool TextInput::hasFocus() const { return focusRef().refersTo(this) && !focusRef().expired(); }

void TextInput::setFocus() {
    if (!editable_ || hasFocus()) return;
    // The other input gives up focus first, so its keyboardHook(false) and focusOut come before
    // this input's keyboardHook(true) and focusIn.
    if (TextInput* other = focused()) other->clearFocus();
    focusRef() = DisplayRef<TextInput>(this);
    listenToStage(true);
    if (Runtime::hasCurrent()) {
        auto& s = Runtime::current().scheduler();
        // Toggles the caret to make it blink; clearFocus cancels the timer.
        blink_ = ScopedTimer(s, s.setInterval(500, [this] { caretQuad_->setVisible(!caretQuad_->visible()); }));
    }
    if (keyboardHook()) keyboardHook()(true);
    invalidate(Invalidation::SELECTED);
    focusIn.dispatch();
}

void TextInput::clearFocus() {
    if (!hasFocus()) return;
    // Reset before the hook and the listeners run, so they see the input without focus and a
    // nested clearFocus returns at once.
    focusRef().reset();
    listenToStage(false);
    blink_.cancel();
    caretQuad_->setVisible(false);
    if (keyboardHook()) keyboardHook()(false);
    focusOut.dispatch();
}

void TextInput::listenToStage(bool on) {
    // Old connections are dropped even when switching on, so a key press is not handled twice.
    keyConnection_.disconnect();
    textConnection_.disconnect();
    if (!on) return;
    if (Stage* s = stage()) {
        keyConnection_ = s->keyDown.add([this](KeyboardEvent& e) { onKey(e); });
        textConnection_ = s->textInput.add([this](const std::string& t) { insertText(t); });
    }
}

void TextInput::insertText(const std::string& utf8) {
    if (!editable_) return;
    std::string add = cleanTyped(utf8);
    if (add.empty()) return;
    // Counted in characters: with a limit of 5 and 4 present, room is 1 and just the first
    // character typed is inserted. Without a limit everything fits.
    int room = maxChars_ > 0 ? maxChars_ - charCount(text_) : charCount(add);
    if (room <= 0) return;
    if (charCount(add) > room) add.resize(charStarts(add)[static_cast<std::size_t>(room)]);
    auto starts = charStarts(text_);
    // caret_ counts characters, but std::string::insert needs a byte offset. starts always holds
    // the end offset, so the index is valid for empty text too.
    std::size_t at = starts[static_cast<std::size_t>(std::clamp(caret_, 0, static_cast<int>(starts.size()) - 1))];
    text_.insert(at, add);
    caret_ += charCount(add);
    invalidate(Invalidation::DATA);
    change.dispatch();
}

void TextInput::deleteBackward() {
    if (caret_ <= 0 || text_.empty()) return;
    auto starts = charStarts(text_);
    // Erases the whole character before the caret, however many bytes it takes.
    std::size_t from = starts[static_cast<std::size_t>(caret_ - 1)], to = starts[static_cast<std::size_t>(caret_)];
    text_.erase(from, to - from);
    --caret_;
    invalidate(Invalidation::DATA);
    change.dispatch();
}

void TextInput::deleteForward() {
    auto starts = charStarts(text_);
    // The last entry of starts is the end of the text, so a caret there has nothing after it.
    // Otherwise the caret stays put and the following text moves up to it.
    if (caret_ >= static_cast<int>(starts.size()) - 1) return;
    std::size_t from = starts[static_cast<std::size_t>(caret_)], to = starts[static_cast<std::size_t>(caret_ + 1)];
    text_.erase(from, to - from);
    invalidate(Invalidation::DATA);
    change.dispatch();
}

void TextInput::onKey(KeyboardEvent& e) {
    if (!hasFocus()) return;
    switch (e.keyCode()) {
        case Key::BACKSPACE: deleteBackward(); break;
        case Key::DELETE: deleteForward(); break;
        case Key::LEFT: setCaretIndex(caret_ - 1); break;
        case Key::RIGHT: setCaretIndex(caret_ + 1); break;
        case Key::ENTER: enter.dispatch(); break;
        case Key::ESCAPE:
            clearFocus();
            e.preventDefault();  // the first escape only ends the editing
            break;
        default: return;
    }
}

void TextInput::handleTouch(TouchEvent& e) {
    if (touchId_ < 0) {
        if (const Touch* t = e.getTouch(this, TouchPhase::Began)) touchId_ = t->id;
        return;
    }
    for (const Touch& t : e.touches()) {
        if (t.id != touchId_ || t.phase != TouchPhase::Ended) continue;
        touchId_ = -1;
        // Focus comes on release, not on press, which gives another component time to claim the
        // touch, as when a drag turns out to be scrolling.
        if (!TouchClaims::isClaimedByOther(t.id, this)) setFocus();
    }
}

void TextInput::draw() {
    format_.applyTo(*field_);
    TextFormat pf = format_;
    pf.color = promptColor_;
    pf.applyTo(*promptField_);
    field_->setText(text_);
    promptField_->setText(prompt_);
    promptField_->setVisible(text_.empty() && !prompt_.empty());

    // The taller of text and prompt counts even while the prompt is hidden, so the input keeps its
    // height when typing starts.
    const float lineH = std::max(field_->height(), promptField_->height());
    float mw = std::max(skinW_, padding_.left + std::max(field_->width(), promptField_->width()) + padding_.right);
    float mh = std::max(skinH_, padding_.top + lineH + padding_.bottom);
    saveMeasurements(mw, mh);
    if (background_) {
        background_->setPosition(0, 0);
        background_->setWidth(actualWidth());
        background_->setHeight(actualHeight());
    }
    const float innerW = actualWidth() - padding_.left - padding_.right;
    const float y = padding_.top + (actualHeight() - padding_.top - padding_.bottom - field_->height()) / 2;
    // Long texts scroll so that the caret stays in view.
    float caretX = 0;
    if (!text_.empty()) {
        auto starts = charStarts(text_);
        std::string before = text_.substr(0, starts[static_cast<std::size_t>(std::clamp(caret_, 0, charCount(text_)))]);
        // The caret's x is the width of the text before it, measured by a temporary field in the
        // same format.
        TextField probe(0, 0, before);
        format_.applyTo(probe);
        probe.setAutoSize(TextAutoSize::Both);
        probe.setWordWrap(false);
        caretX = before.empty() ? 0 : probe.width();
    }
    // With innerW 200 and caretX 250 the shift is 52, so the caret, 2 wide, ends exactly at the
    // inner right edge. Text that fits is not shifted.
    float shift = std::max(0.0f, caretX - innerW + 2);
    field_->setPosition(padding_.left - shift, y);
    promptField_->setPosition(padding_.left, padding_.top + (actualHeight() - padding_.top - padding_.bottom - promptField_->height()) / 2);
    // Hides the parts of a scrolled text that reach beyond the input.
    setClipRect(Rect{0, 0, actualWidth(), actualHeight()});
    caretQuad_->setSize(2, std::max(1.0f, lineH > 0 ? lineH : format_.size));
    caretQuad_->setColor(format_.color);
    caretQuad_->setPosition(padding_.left + caretX - shift, y);
    // A redraw shows the caret at once, so it is visible right after typing or moving, whatever
    // the blink's phase.
    if (hasFocus()) caretQuad_->setVisible(true);
}

// Gives up the shared focus, the stage connections and the blink timer while the input can still
// notify its listeners.
void TextInput::onDispose() { clearFocus(); }

}  // namespace plat::ui
