#include "screens/clip_blit.h"

void ClipBlitRect(const RECT* clip, RECT* source, RECT* destination, float scale) {
    if (destination->left < clip->left) {
        source->left += static_cast<LONG>(static_cast<float>(clip->left - destination->left) * scale);
        destination->left = clip->left;
    }
    if (destination->top < clip->top) {
        source->top += static_cast<LONG>(static_cast<float>(clip->top - destination->top) * scale);
        destination->top = clip->top;
    }
    if (destination->right > clip->right) {
        source->right -= static_cast<LONG>(static_cast<float>(destination->right - clip->right) * scale);
        destination->right = clip->right;
    }
    if (destination->bottom > clip->bottom) {
        source->bottom -= static_cast<LONG>(static_cast<float>(destination->bottom - clip->bottom) * scale);
        destination->bottom = clip->bottom;
    }
}
