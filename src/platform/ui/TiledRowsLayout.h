#pragma once
// Items in equal tiles, left to right in rows, top to bottom. The tile is as
// large as the largest item (or a fixed size); the number of columns is the
// requested one or as many as fit the view port's width.

#include "platform/ui/Layout.h"

namespace plat::ui {

class TiledRowsLayout : public Layout {
public:
    float horizontalGap() const { return hGap_; }
    float verticalGap() const { return vGap_; }
    void setGap(float g) {
        setHorizontalGap(g);
        setVerticalGap(g);
    }
    void setHorizontalGap(float g) { setField(hGap_, g); }
    void setVerticalGap(float g) { setField(vGap_, g); }
    // 0: as many columns as fit (all in one row without a width).
    int requestedColumnCount() const { return columns_; }
    void setRequestedColumnCount(int n) { setField(columns_, n < 0 ? 0 : n); }
    // NaN: the largest item's size.
    float tileWidth() const { return tileW_; }
    float tileHeight() const { return tileH_; }
    void setTileWidth(float w) { setField(tileW_, w); }
    void setTileHeight(float h) { setField(tileH_, h); }
    // Placement of the grid in the view port and of each item in its tile.
    HorizontalAlign horizontalAlign() const { return hAlign_; }
    void setHorizontalAlign(HorizontalAlign a) { setField(hAlign_, a); }
    VerticalAlign verticalAlign() const { return vAlign_; }
    void setVerticalAlign(VerticalAlign a) { setField(vAlign_, a); }
    HorizontalAlign tileHorizontalAlign() const { return tileHAlign_; }
    void setTileHorizontalAlign(HorizontalAlign a) { setField(tileHAlign_, a); }
    VerticalAlign tileVerticalAlign() const { return tileVAlign_; }
    void setTileVerticalAlign(VerticalAlign a) { setField(tileVAlign_, a); }

    // The columns for a given width and tile width.
    int columnsFor(float viewPortWidth, float tileWidth, int itemCount) const;

    LayoutResult layout(const std::vector<DisplayObject*>& items, const ViewPortBounds& bounds) override;

private:
    float hGap_ = 0, vGap_ = 0;
    int columns_ = 0;
    float tileW_ = NaN, tileH_ = NaN;
    HorizontalAlign hAlign_ = HorizontalAlign::Center;
    VerticalAlign vAlign_ = VerticalAlign::Top;
    HorizontalAlign tileHAlign_ = HorizontalAlign::Center;
    VerticalAlign tileVAlign_ = VerticalAlign::Middle;
};

}  // namespace plat::ui
