/* zynqo: picture-level processing of 8-bit planes: deinterlacers, denoisers and 4:2:2 colour conversion
 * with rotation.
 *
 * Every function walks a whole picture or region. Row steps are signed byte counts and may be negative. Flag
 * arguments named keptField, rebuiltField and fieldOrder are read through their bit 0 only. A destination must not
 * overlap a source unless its function says so (only the blend deinterlacer does): the output of an overlapping
 * call is not defined. */
#ifndef ZYNQO_VPP_H
#define ZYNQO_VPP_H

#include "base.h"

ZYNQO_EXTERN_C_BEGIN

/* ---- Blend deinterlacer ---------------------------------------------------------------------------------------
 *
 * Keeps one field of the current frame C and rebuilds every line of the other from the frames before (P) and
 * after (N). For a rebuilt sample with a = C[y-1][x], c = C[y][x], b = C[y+1][x] and med their median, the
 * motion value m (0..255) is the rounded mean of the rounded means of |P - a|, |N - a| (line y - 1) and of
 * |P - b|, |N - b| (line y + 1), raised to |c - T[y][x]|, where T is P when fieldOrder equals keptField and N
 * otherwise. The spatial estimate e is the rounded mean of the pair of kept neighbours (vertical, or one of the
 * two diagonals h samples of the same channel away) with the smallest absolute difference; a diagonal must be
 * strictly better than the vertical, and a tie between diagonals goes to (C[y-1][x+h], C[y+1][x-h]).
 * The output is med for m < lowerLimit, e for m > upperLimit, else (med W[256 + m] + e W[m]) >> 8. The first and
 * last pixel of a line take (med W[256 + m] + S W[m]) >> 8 with S = b (keptField 1) or a (keptField 0).
 *
 * Lines written: with copyKeptField non-zero the kept lines (copies of C); line 0 when keptField is 1 and line
 * height - 1 when it is a rebuilt line (copies of C, always); every other rebuilt line (computed). The
 * destination may be C itself with the same step. */

/* The context: six fields, then (for Init) the 512 weights. W[m] (entries 0..255) is the weight of the spatial
 * estimate out of 256 for motion m; entries 256..511 hold 256 - W[m]. slope and intercept record the weight line
 * W[m] = intercept + m slope (limited to 0..256); kind is 1 for a context laid by Init, 2 for one from
 * InitAlloc. The context serves any picture size. */
typedef struct BlendDeinterlaceContext {
  uint16_t* pWeightTable;
  int32_t slope;
  int32_t intercept;
  int32_t upperLimit; /* motion above it: the spatial estimate alone */
  int32_t lowerLimit; /* motion below it: the median alone */
  int32_t kind;
} BlendDeinterlaceContext;

enum { BlendContextInit = 1, BlendContextAllocated = 2 };

/* Writes the bytes that Init needs: the context and 512 weights (1048 on 32-bit platforms, 1056 on 64-bit).
 * StatusNullPointer for a null pSize. The C2 name is the same function. */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlendGetSize_8u_C1(int32_t* pSize);
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlendGetSize_8u_C2(int32_t* pSize);

/* Builds the weight table from two motion thresholds (t0, t1) and two weights (c0, c1, in units of 1) and lays
 * the context into pBuffer (GetSize bytes, any alignment), returning it through ppState. Both arrays are read and
 * rewritten: the thresholds in ascending order, the weights as (lo, hi), ascending, each limited to
 * -32768.0..32767.0. Equal thresholds t make a step: W is 0 below t and 256 from t on, upperLimit t - 1,
 * lowerLimit t. Otherwise W follows the line from weight lo at t0 to hi at t1, in 1/256, limited to 0..256; a
 * line that climbs more than 32767 from motion 0 to its top has its intercept raised and its slope recomputed
 * through hi at t1, unless that slope comes out below 1 (negative weights), when the line stays as it was.
 * Statuses in check order: StatusNullPointer (ppState, pBuffer, pThresholds, pConstants); StatusBadSize (width or
 * height below 3); StatusOutOfRange (a NaN weight). Nothing is written before the checks pass. The C1 and C2
 * forms are identical. */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlendInit_8u_C1(int32_t width, int32_t height, int32_t* pThresholds,
                                                          double* pConstants, BlendDeinterlaceContext** ppState,
                                                          uint8_t* pBuffer);
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlendInit_8u_C2(int32_t width, int32_t height, int32_t* pThresholds,
                                                          double* pConstants, BlendDeinterlaceContext** ppState,
                                                          uint8_t* pBuffer);

/* As Init, with the context and its table allocated through the core library (two allocations). Statuses:
 * StatusNullPointer (ppState, pThresholds, pConstants), StatusBadSize, StatusOutOfRange as for Init; StatusNoMemory
 * when an allocation fails, with nothing left allocated and a null context stored. Release with Free. */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlendInitAlloc_8u_C1(int32_t width, int32_t height, int32_t* pThresholds,
                                                               double* pConstants, BlendDeinterlaceContext** ppState);
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlendInitAlloc_8u_C2(int32_t width, int32_t height, int32_t* pThresholds,
                                                               double* pConstants, BlendDeinterlaceContext** ppState);

/* Releases a context made by InitAlloc. StatusNullPointer for a null pState; StatusContextMismatch, nothing
 * released, for a context whose kind is not 2 (one laid by Init). The C2 name is the same function. */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlendFree_8u_C1(BlendDeinterlaceContext* pState);
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlendFree_8u_C2(BlendDeinterlaceContext* pState);

/* One plane: pSrc holds the frames before, current and after, sharing srcStep; h = 1. Statuses in check order:
 * StatusNullPointer (pSrc, pDst, pState, a plane pointer, the context's table); StatusBadSize (width or height
 * below 3). */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlend_8u_C1(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                                      int32_t dstStep, int32_t width, int32_t height,
                                                      int32_t fieldOrder, int32_t keptField, int32_t copyKeptField,
                                                      const BlendDeinterlaceContext* pState);

/* Two interleaved channels, width in pixels of two bytes, each channel filtered on its own (h = 2 bytes); every
 * plane has its own step. Statuses: StatusNullPointer (pDst, pState, pPrev, pCur, pNext, the context's table);
 * StatusBadSize (width or height below 3). */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceBlend_8u_C2(const uint8_t* pPrev, int32_t prevStep, const uint8_t* pCur,
                                                      int32_t curStep, const uint8_t* pNext, int32_t nextStep,
                                                      uint8_t* pDst, int32_t dstStep, int32_t width, int32_t height,
                                                      int32_t fieldOrder, int32_t keptField, int32_t copyKeptField,
                                                      const BlendDeinterlaceContext* pState);

/* ---- Stateless deinterlacers ---------------------------------------------------------------------------------- */

/* Builds the other field from one field of height lines. Destination line y lies between source lines U = y - 1
 * and L = y (rebuiltField 0) or U = y and L = y + 1 (rebuiltField 1). Each inner sample is the rounded mean of the
 * pair (U[x-1], L[x+1]), (U[x+1], L[x-1]) or (U[x], L[x]) chosen as in the blend deinterlacer; the first and last
 * sample of a line copy source line y. With copyBorder non-zero, the line whose U or L lies outside the source
 * (0 for rebuiltField 0, height - 1 for 1) is a copy of source line y; with copyBorder 0 it is computed and the
 * source must hold the line above (below) the region. StatusNullPointer (pSrc, pDst); StatusBadSize (width below
 * 1, height below 2). */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceEdgeDetect_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                            int32_t dstStep, int32_t width, int32_t height,
                                                            int32_t rebuiltField, int32_t copyBorder);

/* Vertical three-tap low-pass: out[y] = ((src[y-1] + src[y+1]) wn + src[y] wc) >> 8 with wc = centreWeight taken
 * as unsigned and limited to 256 (a negative value counts as 256), wn = (256 - wc) >> 1; an odd wc leaves weights
 * that sum to 255, which darkens slightly. Lines by edgeMode: TriangleTopBand filters 1..height-2 and
 * copies line 0; TriangleMiddleBand filters -1..height-2; TriangleBottomBand filters -1..height-2 and copies line
 * height - 1; any other value filters 1..height-2 and copies lines 0 and height - 1. Line -1 lies just above the
 * region in both planes, so the middle and bottom bands read two lines above the region and write one.
 * StatusNullPointer (pSrc, pDst); StatusBadSize (height below 3, width below 1). The C2 form filters 2 x width
 * bytes a line, each channel on its own, with the same checks. */
enum { TriangleTopBand = 1, TriangleMiddleBand = 4, TriangleBottomBand = 16 };
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceFilterTriangle_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                int32_t dstStep, int32_t width, int32_t height,
                                                                uint32_t centreWeight, int32_t edgeMode);
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceFilterTriangle_8u_C2R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                int32_t dstStep, int32_t width, int32_t height,
                                                                uint32_t centreWeight, int32_t edgeMode);

/* Copies the kept lines (parity 1 - rebuiltField); with copyBorder non-zero also lines 0 and height - 1. Every
 * other line of parity rebuiltField takes c = src[y][x] when |med - c| < threshold and med otherwise, med the
 * median of src[y-1][x], c, src[y+1][x]; with copyBorder 0 a rebuilt line 0 reads line -1 and a rebuilt line
 * height - 1 reads line height. StatusNullPointer (pSrc, pDst); StatusBadSize (width below 1, height below 2). */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceMedianThreshold_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                                 int32_t dstStep, int32_t width, int32_t height,
                                                                 int32_t threshold, int32_t rebuiltField,
                                                                 int32_t copyBorder);

/* pSrc holds four frames P0..P3 in time order, sharing srcStep. The current frame K is P1 when fieldOrder equals
 * keptField, else P2; R is the frame before K. Kept lines are copied from K when copyKeptField is non-zero; line 0
 * (keptField 1) and a rebuilt line height - 1 are always copied. For every other rebuilt sample, t = R[y][x]: it is
 * still when |K[y] - t| and, on lines y - 1 and y + 1, |P1 - P0|, |P1 - P2|, |P1 - P3|, |P0 - P2|, |P2 - P3| are
 * all below threshold; a still sample takes t when stillWindow is 0. Otherwise, with k = 30 (still) or 6,
 * lo = max(t - k, 0) and hi = min(t + k, 235): when K[y-1] and K[y+1] both lie below lo or both above hi the
 * output is their rounded mean, else t. StatusNullPointer (pSrc, pDst, each plane); StatusBadSize (width or
 * height below 1). */
ZYNEXPORT ZynStatus ZYNAPI zyniDeinterlaceMotionAdaptive_8u_C1(const uint8_t* const pSrc[4], int32_t srcStep,
                                                               uint8_t* pDst, int32_t dstStep, int32_t width,
                                                               int32_t height, int32_t threshold, int32_t fieldOrder,
                                                               int32_t keptField, int32_t copyKeptField,
                                                               int32_t stillWindow);

/* ---- Denoisers over a region of interest ----------------------------------------------------------------------
 *
 * The adaptive, mosquito-noise and smoothing denoisers take plane origins (not ROI origins), the plane size and the
 * ROI (column, row, width, height); the ROI lies at the same place in every plane, whose row steps may differ,
 * and must lie inside the plane with a non-negative column and row (else StatusBadSize). */

/* The adaptive denoiser's state: window half-sizes, the ROI size it serves and the reciprocal table
 * R[i] = floor(65535 / i + 0.5) (R[0] = 1) of (6m + 3)(2m + 1) + 1 entries, m the larger radius. */
typedef struct DenoiseAdaptiveState {
  int32_t radiusX;
  int32_t radiusY;
  int32_t roiWidth;
  int32_t roiHeight;
  uint16_t* pRecipTable;
} DenoiseAdaptiveState;

/* StatusNullPointer (ppState); StatusBadSize (a value below 1, roiWidth below radiusX or roiHeight below
 * radiusY); StatusNoMemory when the state cannot be allocated (null stored) or its table cannot, as for any radius
 * above 13376 (the state is handed back with a null table, for Free). */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseAdaptiveInitAlloc_8u_C1(DenoiseAdaptiveState** ppState, int32_t roiWidth,
                                                                    int32_t roiHeight, int32_t radiusX,
                                                                    int32_t radiusY);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseAdaptiveFree_8u_C1(DenoiseAdaptiveState* pState);

/* Each processed ROI sample c becomes the mean of the current plane's (pSrc[1]) window of (2 radiusX + 1) x
 * (2 radiusY + 1) samples (cut at the plane's edges), to which the samples s of the planes before and after
 * (pSrc[0], pSrc[2]) with |c - s| < threshold are added by mode:
 *   DenoiseAdaptiveColocated (0): the co-located samples b and a of both planes, when any sample passes;
 *   DenoiseAdaptiveBefore (1): the passing window samples of the plane before, and a;
 *   DenoiseAdaptiveAfter (2): b, and the passing window samples of the plane after;
 *   DenoiseAdaptiveBoth (3): the passing window samples of both.
 * The mean of n samples summing to S is min(255, (R[n] S) >> 16) for windows of at most 257 samples, S / n
 * (truncated) for larger ones; the reciprocals lower some flat areas by one (100 stays 100 under a 3 x 3 window
 * but becomes 99 under a 5 x 5 one). ROI rows and columns on the plane's border are copied from the current plane.
 * Statuses in check order: StatusNullPointer (pSrc, pDst, pState, a plane, the state's table); StatusBadSize (a
 * plane, ROI or radius size below 1; the ROI outside the plane; a radius or ROI size other than the state's);
 * StatusNotProcessed (a warning, positive: mode outside 0..3, nothing written). */
enum { DenoiseAdaptiveColocated = 0, DenoiseAdaptiveBefore = 1, DenoiseAdaptiveAfter = 2, DenoiseAdaptiveBoth = 3 };
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseAdaptive_8u_C1R(const uint8_t* const pSrc[3], int32_t srcStep,
                                                            uint8_t* pDst, int32_t dstStep, int32_t planeWidth,
                                                            int32_t planeHeight, int32_t roiX, int32_t roiY,
                                                            int32_t roiWidth, int32_t roiHeight, int32_t radiusX,
                                                            int32_t radiusY, int32_t threshold, int32_t mode,
                                                            const DenoiseAdaptiveState* pState);

/* The mosquito-noise denoiser's state: tuning values, then the work memory the filter uses (so that it allocates
 * nothing). Laid out by InitAlloc; a state serves one call at a time. */
typedef struct DenoiseMosquitoWork {
  uint8_t* pPrevWindow; /* 12 x 12 */
  uint8_t* pCurWindow;  /* 12 x 12 */
  uint8_t* pClassMap;   /* 8 x 8 */
  int32_t* pBlockRecords;
  uint8_t* pEdgeMap; /* ROI sample (X, Y) at column X + 2, row Y + 2 */
  int32_t edgeMapStep;
  int32_t windowStep;
} DenoiseMosquitoWork;

typedef struct DenoiseMosquitoState {
  int32_t width; /* the ROI size served */
  int32_t height;
  int32_t blockWidth; /* 8 */
  int32_t blockHeight;
  int32_t edgeCountLimit;   /* 4 */
  int32_t edgeThreshold;    /* 12 */
  int32_t gradientLimit;    /* 16 */
  int32_t flatThreshold;    /* 4 */
  int32_t reservedLimit;    /* 32, not consulted */
  int32_t flatRatio;        /* 1 */
  int32_t flatCountLimit;   /* 32 */
  int32_t activityHigh;     /* 20 */
  int32_t motionCountLimit; /* 2 */
  int32_t motionThreshold;  /* 16 */
  int32_t activityLow;      /* 6 */
  DenoiseMosquitoWork* pWork;
  void* pAllocation;
} DenoiseMosquitoState;

/* StatusNullPointer (ppState); StatusBadSize (width or height below 1); StatusNoMemory (nothing stored). */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseMosquitoInitAlloc_8u_C1(DenoiseMosquitoState** ppState, int32_t width,
                                                                    int32_t height);
/* StatusNullPointer for a null pState or a null allocation in it. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseMosquitoFree_8u_C1(DenoiseMosquitoState* pState);

/* Cleans ringing around edges: the ROI is walked in 8 x 8 blocks seen through 12 x 12 windows, 8 samples apart,
 * the first starting up to two samples left of (above) the ROI where the plane has them. With d = roiWidth - 12 and
 * r = d % 8 (C's remainder, the sign of d), the last window starts at ROI column d + 8 - r when r is not 0 and the
 * plane holds the samples for it, else at d (rows likewise). So a ROI side of 12 is always too small, while a side
 * of 5 to 11 has two windows when the plane reaches 20 samples past the ROI's start. Blocks with edges, and blocks
 * whose left, right, upper-left, upper or upper-right neighbour has a strong gradient (the blocks below are not
 * consulted), have their pixels replaced, except edge pixels and the pixels just left of or above an edge pixel, by a
 * centre-weighted 3 x 3 mean or, in flat blocks with some temporal activity, a median-type filter over the current
 * (pSrc[1]) and previous (pSrc[0]) frames. Every other ROI sample of the destination is the current frame's; nothing
 * outside the ROI is written; the last two ROI columns and rows are always copies. Statuses in check order:
 * StatusNullPointer (pSrc, pDst, pState, a plane, the state's work); StatusBadSize (the state's size below 1; the ROI
 * outside the plane or not the state's size); StatusRoiTooSmall (fewer than two windows in a row or a column). */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseMosquito_8u_C1R(const uint8_t* const pSrc[2], int32_t srcStep,
                                                            uint8_t* pDst, int32_t dstStep, int32_t planeWidth,
                                                            int32_t planeHeight, int32_t roiX, int32_t roiY,
                                                            int32_t roiWidth, int32_t roiHeight,
                                                            DenoiseMosquitoState* pState);

/* Edge-aware smoothing. M is the 3 x 3 mean image of the plane around the ROI (one sample beyond it on each side,
 * cut to the plane, the plane's border rows and columns copying their inner neighbours); a 2 x 2 cell of M is
 * smooth when both its diagonal differences are below threshold. Each ROI sample in a smooth cell becomes the
 * mean of itself and those of its eight neighbours whose cells are smooth (min(255, (T R[n]) >> 16) with
 * R[n] = floor(65535 / n + 0.5)); samples in other cells stay. The reciprocals of the odd counts lower a flat area
 * by one (a lone smooth sample s becomes s - 1); 2, 4, 6, 8 and 9 samples keep it. ROI rows and columns on the plane's
 * border are copied. pWorkBuffer holds 2 (roiWidth + 3)(roiHeight + 3) bytes; its contents do not matter. Statuses in
 * check order: StatusNullPointer (pSrc, pDst, pWorkBuffer); StatusBadSize (plane height or width below 1);
 * StatusRoiTooSmall (ROI height, then width, below 3); StatusBadSize (the ROI outside the plane); StatusNoMemory
 * (the mean filter's line buffers, destination untouched). */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseSmooth_8u_C1R(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst,
                                                          int32_t dstStep, int32_t planeWidth, int32_t planeHeight,
                                                          int32_t roiX, int32_t roiY, int32_t roiWidth,
                                                          int32_t roiHeight, int32_t threshold, uint8_t* pWorkBuffer);

/* ---- Content-adaptive spatio-temporal denoiser ----------------------------------------------------------------
 *
 * The picture is cut into blocks (4:2:2: macroblocks of 4 blockWidth bytes by blockHeight rows, each holding four
 * channel blocks: left luma, first chroma, right luma, second chroma). With a previous picture, a block whose
 * count of samples changed by more than diffThreshold (blocks cut by the picture edge padded by their last
 * present sample and row) exceeds motionThreshold is moving and is sigma-filtered in space; a still block becomes
 * (c (256 - w) + p w + 128) >> 8 with w its updated history byte or, without history, temporalWeight. History bytes
 * (one per block, four per macroblock, raster order): a moving block's h becomes h >> 1 (h >= 128) or 128; a still
 * block's h + 4, at most 200 (h >= 128) or 128. On the first frame (null pSrcPrev) the history is set to
 * temporalWeight and every block is sigma-filtered: the samples of the same channel in the 3 x 3 grid (clamped to
 * the picture) that differ from the centre c by less than the range are averaged to m, rounded, and the output is
 * (c a + m (256 - a) + 128) >> 8, a the edge or flat centre weight as the edge-map byte at the sample's own position
 * exceeds edgeThreshold; with none within range (a range of 0) the output is c. The previous picture shares
 * srcStep with the current one; the edge map has the pictures' layout with its own step. */
typedef struct DenoiseCASTParams {
  uint8_t diffThreshold;    /* 16 */
  uint8_t motionThreshold;  /* 0 */
  uint8_t edgeThreshold;    /* 8 */
  uint8_t blockWidth;       /* 4, samples of one channel */
  uint8_t blockHeight;      /* 4 */
  uint8_t edgeCentreWeight; /* 128, in 1/256 */
  uint8_t flatCentreWeight; /* 16 */
  uint8_t lumaRange;        /* 12 */
  uint8_t chromaRange;      /* 6 */
  uint8_t temporalWeight;   /* 192, in 1/256 */
} DenoiseCASTParams;

/* Writes the defaults above. StatusNullPointer for a null pParams. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseCASTInit(DenoiseCASTParams* pParams);

/* One plane of roiSize samples (C1R), or an interleaved Y U Y V picture of roiSize pixels (C2R). pSrcPrev,
 * pHistory and pParams may be null (first frame, no history, defaults). The history holds
 * ceil(width / blockWidth) x ceil(height / blockHeight) bytes (C1R) or
 * 4 ceil(2 width / (4 blockWidth)) x ceil(height / blockHeight) bytes (C2R). Statuses in check order:
 * StatusNullPointer (pSrcCur, pSrcEdge, pDst); StatusBadSize (width, then height below 1; C2R: odd width;
 * blockWidth or blockHeight 0; C2R: odd blockWidth). Nothing is written on an error. */
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseCAST_8u_C1R(const uint8_t* pSrcCur, const uint8_t* pSrcPrev,
                                                        int32_t srcStep, const uint8_t* pSrcEdge, int32_t srcEdgeStep,
                                                        Size roiSize, uint8_t* pDst, int32_t dstStep, uint8_t* pHistory,
                                                        const DenoiseCASTParams* pParams);
ZYNEXPORT ZynStatus ZYNAPI zyniFilterDenoiseCASTYUV422_8u_C2R(const uint8_t* pSrcCur, const uint8_t* pSrcPrev,
                                                              int32_t srcStep, const uint8_t* pSrcEdge,
                                                              int32_t srcEdgeStep, Size roiSize, uint8_t* pDst,
                                                              int32_t dstStep, uint8_t* pHistory,
                                                              const DenoiseCASTParams* pParams);

/* ---- 4:2:2 colour conversion with rotation --------------------------------------------------------------------
 *
 * rotation turns the output picture of W x H pixels: pixel (x, y) goes to destination row and column
 *   RotateNone (0): y, x                     RotateQuarterCounterClockwise (1): W - 1 - x, y
 *   RotateQuarterClockwise (2): x, H - 1 - y RotateHalf (3): H - 1 - y, W - 1 - x
 * (quarter turns give an H x W destination). Chroma planes follow the same rule with their own size. */
enum { RotateNone = 0, RotateQuarterCounterClockwise = 1, RotateQuarterClockwise = 2, RotateHalf = 3 };

/* Interleaved Cb Y0 Cr Y1 source of roiSize pixels into Y, Cb, Cr 4:2:0 planes (pDst, dstStep: three each). Luma
 * is copied; each chroma sample is the rounded mean of the two source rows' samples. An odd last column or row is
 * not read. Statuses in check order: StatusNullPointer (pSrc, pDst, dstStep, a destination plane); StatusBadSize
 * (width, then height below 2); StatusValueOutOfRange (rotation outside 0..3); then StatusOddSize for an odd width
 * or height, else StatusOk. */
ZYNEXPORT ZynStatus ZYNAPI zyniCbYCr422ToYCbCr420_Rotate_8u_C2P3R(const uint8_t* pSrc, int32_t srcStep, Size roiSize,
                                                                  uint8_t* const pDst[3], const int32_t dstStep[3],
                                                                  int32_t rotation);

/* As above from three planes Cb, Y, Cr (chroma of half width, full height), each with its own step. Null checks:
 * pSrc, pDst, dstStep, the destination planes, srcStep, the source planes. */
ZYNEXPORT ZynStatus ZYNAPI zyniCbYCr422ToYCbCr420_Rotate_8u_P3R(const uint8_t* const pSrc[3], const int32_t srcStep[3],
                                                                Size roiSize, uint8_t* const pDst[3],
                                                                const int32_t dstStep[3], int32_t rotation);

/* Shrinks an interleaved Cb Y0 Cr Y1 picture by zoomFactor (2, 4, 8) into (width / z) x (height / z) 16-bit RGB
 * words: RGB565 (rgb555Flag 0) or RGB555 (bit 15 zero), stored at rows 2 (dstStep / 2) bytes apart, rotated as
 * above. Output pixels come in pairs sharing one Cb and Cr; interpolation 1 samples the first source pixel, 2
 * averages by a fixed tree of rounded means (a lone last pixel of an odd output width by rounded sums). Colour:
 * L = 1192 Y - 19072, red (L + 1634 Cr') >> 13, blue (L + 2065 Cb') >> 13, green (L - 833 Cr' - 401 Cb') >> 12
 * (RGB565) or >> 13, each limited to its field. Statuses in check order: StatusNullPointer (pSrc, pDst);
 * StatusBadSize (zoomFactor above width, then height); StatusBadZoom; StatusBadInterpolation;
 * StatusValueOutOfRange (rotation); then StatusOddSize for an odd width or height, else StatusOk. */
ZYNEXPORT ZynStatus ZYNAPI zyniResizeCCRotate_8u_C2R(const uint8_t* pSrc, int32_t srcStep, Size roiSize, uint16_t* pDst,
                                                     int32_t dstStep, int32_t zoomFactor, int32_t interpolation,
                                                     int32_t rgb555Flag, int32_t rotation);

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_VPP_H */
