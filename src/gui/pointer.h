// The GUI archive's pointer picture "MOUSE1", locked in the cache for as long
// as the object lives, for a loop that draws the mouse's pointer (the modal
// loop, the tile picker). A damaged picture is never drawn with.
#pragma once

struct DICTNODE;
struct ZBITMAP;

class PointerPicture {
public:
    PointerPicture();
    ~PointerPicture();
    PointerPicture(const PointerPicture&) = delete;
    PointerPicture& operator=(const PointerPicture&) = delete;

    // The picture, or null when the archive's is damaged.
    ZBITMAP* picture() const { return valid_; }
    // The pointer with its hot spot (the picture's top-left corner) at
    // (x, y); nothing when the picture is damaged.
    void draw(int x, int y) const;

private:
    DICTNODE* node_;
    ZBITMAP* valid_ = nullptr;
};
