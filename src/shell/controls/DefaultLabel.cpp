/*
 * Keeps the size and colour in fields of its own, so a label can be styled at any moment: the
 * setters record the value and touch the font only once the label is initialised.
 */
#include "shell/controls/DefaultLabel.h"

#include "shell/StaticPool.h"

namespace okey {

DefaultLabel::DefaultLabel() : fontSize_(static_cast<float>(StaticPool::DEFAULT_FONT_SIZE)) {}

DefaultLabel::DefaultLabel(std::string text) : DefaultLabel() { setText(std::move(text)); }

void DefaultLabel::initialize() {
    // The base class goes first, so that the font name, size and colour set below have the last
    // word.
    Label::initialize();
    Label::setFontName("ChunkFive1");
    Label::setFontSize(fontSize_);
    Label::setFontColor(fontColor_);
}

void DefaultLabel::setFontSize(float size) {
    fontSize_ = size;
    if (isInitialized()) Label::setFontSize(size);
}

void DefaultLabel::setFontColor(uint32_t color) {
    fontColor_ = color;
    if (isInitialized()) Label::setFontColor(color);
}

}  // namespace okey
