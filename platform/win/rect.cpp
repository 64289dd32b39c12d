// Rectangle helpers. Right and top are exclusive.
#include <algorithm>

#include "os2.h"

namespace {
// Works on plain coordinates with no window state; a null pointer gives FALSE everywhere except in
// WinIsRectEmpty. A rectangle is empty when either side is zero or negative, and this one test
// decides how intersection, union and the emptiness query treat it.
bool Empty(const RECTL& r) {
    return r.xRight <= r.xLeft || r.yTop <= r.yBottom;
}
}  // namespace

BOOL APIENTRY WinSetRect(HAB, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
    if (!prcl) return FALSE;
    *prcl = RECTL{xLeft, yBottom, xRight, yTop};
    return TRUE;
}

BOOL APIENTRY WinSetRectEmpty(HAB, PRECTL prcl) {
    if (!prcl) return FALSE;
    *prcl = RECTL{0, 0, 0, 0};
    return TRUE;
}

BOOL APIENTRY WinCopyRect(HAB, PRECTL prclDst, const RECTL* prclSrc) {
    if (!prclDst || !prclSrc) return FALSE;
    *prclDst = *prclSrc;
    return TRUE;
}

BOOL APIENTRY WinOffsetRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
    if (!prcl) return FALSE;
    prcl->xLeft += cx;
    prcl->xRight += cx;
    prcl->yBottom += cy;
    prcl->yTop += cy;
    return TRUE;
}

// Positive amounts grow each side, negative ones shrink it. Shrinking 10..20 by 6 gives 16..14,
// which is left inverted and counts as empty.
BOOL APIENTRY WinInflateRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
    if (!prcl) return FALSE;
    prcl->xLeft -= cx;
    prcl->xRight += cx;
    prcl->yBottom -= cy;
    prcl->yTop += cy;
    return TRUE;
}

BOOL APIENTRY WinIntersectRect(HAB, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2) {
    if (!prclDst || !prclSrc1 || !prclSrc2) return FALSE;
    RECTL r{std::max(prclSrc1->xLeft, prclSrc2->xLeft), std::max(prclSrc1->yBottom, prclSrc2->yBottom),
            std::min(prclSrc1->xRight, prclSrc2->xRight), std::min(prclSrc1->yTop, prclSrc2->yTop)};
    if (Empty(r)) {
        *prclDst = RECTL{0, 0, 0, 0};
        return FALSE;
    }
    *prclDst = r;
    return TRUE;
}

// An empty source is ignored, so its coordinates do not stretch the result.
BOOL APIENTRY WinUnionRect(HAB, PRECTL prclDst, const RECTL* prclSrc1, const RECTL* prclSrc2) {
    if (!prclDst || !prclSrc1 || !prclSrc2) return FALSE;
    bool e1 = Empty(*prclSrc1), e2 = Empty(*prclSrc2);
    if (e1 && e2) {
        *prclDst = RECTL{0, 0, 0, 0};
        return FALSE;
    }
    if (e1) {
        *prclDst = *prclSrc2;
    } else if (e2) {
        *prclDst = *prclSrc1;
    } else {
        *prclDst =
            RECTL{std::min(prclSrc1->xLeft, prclSrc2->xLeft), std::min(prclSrc1->yBottom, prclSrc2->yBottom),
                  std::max(prclSrc1->xRight, prclSrc2->xRight), std::max(prclSrc1->yTop, prclSrc2->yTop)};
    }
    return TRUE;
}

BOOL APIENTRY WinPtInRect(HAB, const RECTL* prcl, const POINTL* pptl) {
    if (!prcl || !pptl) return FALSE;
    return pptl->x >= prcl->xLeft && pptl->x < prcl->xRight && pptl->y >= prcl->yBottom &&
           pptl->y < prcl->yTop;
}

// A null pointer counts as empty.
BOOL APIENTRY WinIsRectEmpty(HAB, const RECTL* prcl) {
    return !prcl || Empty(*prcl);
}

// Compares coordinates only, so two empty rectangles at different places are not equal.
BOOL APIENTRY WinEqualRect(HAB, const RECTL* prcl1, const RECTL* prcl2) {
    if (!prcl1 || !prcl2) return FALSE;
    return prcl1->xLeft == prcl2->xLeft && prcl1->yBottom == prcl2->yBottom &&
           prcl1->xRight == prcl2->xRight && prcl1->yTop == prcl2->yTop;
}
