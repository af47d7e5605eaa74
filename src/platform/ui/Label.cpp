/*
 * Draws a text through a child text field: the setters store a value and invalidate, and draw()
 * later applies the merged format, lets the field size itself and takes its size as the label's
 * measurement.
 */
#include "platform/ui/Label.h"

#include <cmath>

namespace plat::ui {

Label::Label() {
    auto f = std::make_unique<TextField>(0, 0);
    f->setTouchable(false);
    field_ = addChild(std::move(f));
}

Label::Label(std::string text) : Label() { setText(std::move(text)); }

Label::~Label() = default;

// Shared by all labels. Changing it does not invalidate them, so a label takes it up at its next
// draw.
TextFormat& Label::globalStyle() {
    static TextFormat f;
    return f;
}

void Label::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    invalidate(Invalidation::DATA | Invalidation::SIZE);
}

void Label::setOverrides(const TextFormatOverrides& o) {
    overrides_ = o;
    invalidate(Invalidation::STYLES);
}
void Label::setFontName(std::string f) {
    overrides_.font = std::move(f);
    invalidate(Invalidation::STYLES);
}
void Label::setFontSize(float s) {
    overrides_.size = s;
    invalidate(Invalidation::STYLES);
}
void Label::setFontColor(uint32_t c) {
    overrides_.color = c;
    invalidate(Invalidation::STYLES);
}
void Label::setBold(bool b) {
    overrides_.bold = b;
    invalidate(Invalidation::STYLES);
}
void Label::setHAlign(HAlign a) {
    overrides_.hAlign = a;
    invalidate(Invalidation::STYLES);
}
void Label::setWordWrap(bool w) {
    wordWrap_ = w;
    invalidate(Invalidation::SIZE);
}

void Label::draw() {
    TextFormat f = effectiveFormat();
    f.applyTo(*field_);
    field_->setText(text_);
    // The wrap width is the explicit width, else a finite maximum; NaN means there is no box and
    // the text stays unwrapped.
    const float boxW = !needsWidth() ? explicitWidth() : (std::isfinite(maxWidth()) ? maxWidth() : NaN);
    if (wordWrap_ && !std::isnan(boxW)) {
        field_->setWordWrap(true);
        field_->setAutoSize(TextAutoSize::Vertical);
        field_->setWidth(boxW);
    } else {
        field_->setWordWrap(false);
        field_->setAutoSize(TextAutoSize::Both);
    }
    saveMeasurements(field_->width(), field_->height());
    // In a box of 200, text 120 wide starts at 40 when centred and at 80 when right-aligned.
    if (!needsWidth() && !wordWrap_) {
        // A fixed box: align the text inside it.
        float x = 0;
        if (f.hAlign == HAlign::Center) x = (actualWidth() - field_->width()) / 2;
        else if (f.hAlign == HAlign::Right) x = actualWidth() - field_->width();
        field_->setX(x);
    } else {
        field_->setX(0);
    }
    field_->setY(0);
}

}  // namespace plat::ui
