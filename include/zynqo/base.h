/* zynqo: what every part of the interface shares.
 *
 * Calling convention: on 32-bit Windows every export is __stdcall (the callee removes its arguments);
 * elsewhere the platform's default C convention. Every export but zynqoGetLibVersion returns a
 * ZynStatus: 0 success, negative an error, positive a warning. Arguments are checked before anything
 * is written, null pointers first; a call fails after writing part of its output only when the fault
 * lies in the data it reads (a bad code in a bit stream, an out-of-range level).
 *
 * Row steps are signed byte counts unless a function says otherwise, and may be negative.
 * No function keeps state between calls, takes a lock, starts a thread or writes global data. */
#ifndef ZYNQO_BASE_H
#define ZYNQO_BASE_H

#include <stdint.h>

#if defined(_WIN32) && (defined(__i386__) || defined(_M_IX86))
#define ZYNAPI __stdcall
#else
#define ZYNAPI
#endif

#if defined(_WIN32)
#if defined(ZYNQO_BUILDING)
#define ZYNEXPORT
#else
#define ZYNEXPORT __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define ZYNEXPORT __attribute__((visibility("default")))
#else
#define ZYNEXPORT
#endif

#ifdef __cplusplus
#define ZYNQO_EXTERN_C_BEGIN extern "C" {
#define ZYNQO_EXTERN_C_END }
#else
#define ZYNQO_EXTERN_C_BEGIN
#define ZYNQO_EXTERN_C_END
#endif

ZYNQO_EXTERN_C_BEGIN

typedef int32_t ZynStatus;

/* Status values; one name and one meaning throughout the library. */
enum {
  StatusOk = 0,                       /* success; also when there was nothing to do */
  StatusNotProcessed = 1,             /* warning: a mode argument names none of the function's modes */
  StatusMisalignedBuffer = 2,         /* warning: the output buffer is not 4-byte aligned; nothing done */
  StatusSamplesSubstituted = 11,      /* warning: missing neighbours were taken as the mid value */
  StatusOddSize = 35,                 /* warning: odd width or height; only the even part processed */
  StatusRoiTooSmall = -2,             /* the region is smaller than the filter needs */
  StatusAllocFailed = -4,             /* the CABAC encoder state could not be allocated */
  StatusValueOutOfRange = -5,         /* an argument value outside the accepted set */
  StatusBadSize = -6,                 /* a width, height, length, count or buffer size not accepted */
  StatusNullPointer = -8,             /* a required pointer is null */
  StatusNoMemory = -9,                /* an allocation failed (or no room to end a CABAC slice) */
  StatusDivByZero = -10,              /* a quantizer scale to divide by is zero */
  StatusOutOfRange = -11,             /* a numeric argument or record field outside its range */
  StatusLevelOverflow = -13,          /* a quantized level came out above 2063 */
  StatusBadStep = -14,                /* a row step below its minimum */
  StatusContextMismatch = -17,        /* a context block is not of the expected kind */
  StatusBadInterpolation = -22,       /* the interpolation mode is not accepted */
  StatusBadZoom = -23,                /* the zoom factor is not 2, 4 or 8 */
  StatusBadMask = -33,                /* internal mean filter: mask code neither 33 nor 55 */
  StatusVLCError = -74,               /* a code not in the VLC table, or a run past the block's end */
  StatusPredictionUnavailable = -117, /* the intra mode needs a neighbour marked missing */
  StatusBitStreamError = -191,        /* invalid MPEG-4 / H.263 / H.261 block data */
  StatusBadQuantizer = -192,          /* a quantizer outside its range, or a zero matrix entry */
  StatusBadBitOffset = -193,          /* a byte-cursor bit offset above 7 */
  StatusOutputFull = -223             /* the CABAC write position reached the end of its buffer */
};

/* A region size, passed by value as two consecutive 32-bit arguments. */
typedef struct Size {
  int32_t width;
  int32_t height;
} Size;

typedef struct Rect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} Rect;

/* A position or displacement held as two 32-bit fields (the block interpolation records). */
typedef struct Point {
  int32_t x;
  int32_t y;
} Point;

/* A motion vector of two 16-bit components, horizontal first; the unit is given by each function. */
typedef struct MotionVector {
  int16_t x;
  int16_t y;
} MotionVector;

/* The half-sample position codes of the motion-compensation, residual and block-matching functions
 * (predictionType): bit 3 horizontal half sample, bit 2 vertical half sample. */
enum { PredictionFull = 0, PredictionVerticalHalf = 4, PredictionHorizontalHalf = 8, PredictionBothHalf = 12 };

/* halfPelFlags of the half-sample copy, average and add functions: bit 0 horizontal, bit 1 vertical. */
enum { HalfPelHorizontal = 1, HalfPelVertical = 2 };

/* ScanOrder codes of the texture coders and the generic scans. */
enum { ScanZigzag = 0, ScanAlternateVertical = 1, ScanAlternateHorizontal = 2 };

/* EdgeFlags (H.264 intra reconstruction, AVS intra): a set bit marks a MISSING neighbour. */
enum {
  EdgeLeftMissing = 1,
  EdgeUpperMissing = 4,
  EdgeUpperLeftMissing = 16,
  EdgeUpperRightMissing = 32,
  EdgeLowerLeftMissing = 64
};

/* IntraAvailability (8-bit H.264 intra prediction in place): a set bit marks an AVAILABLE neighbour. */
enum { IntraUpperAvailable = 1, IntraLeftAvailable = 2, IntraUpperLeftAvailable = 32, IntraUpperRightAvailable = 64 };

/* The 8-bit deblocking record: six 32-bit fields on 32-bit platforms. pSrcDstPlane points to the
 * upper-left sample of the block; the p side of the first edge lies above it (horizontal edges) or to
 * its left (vertical edges). Each function states how it indexes the four arrays. */
typedef struct DeblockingParams_8u {
  uint8_t* pSrcDstPlane;
  int32_t srcDstStep; /* bytes */
  const uint8_t* pAlpha;
  const uint8_t* pBeta;
  const uint8_t* pThresholds; /* clipping values (H.264 tc0) */
  const uint8_t* pBs;         /* boundary strengths */
} DeblockingParams_8u;

/* The 16-bit deblocking record: seven 32-bit fields; samples are clamped to 0 .. 2^bitDepth - 1. */
typedef struct DeblockingParams_16u {
  uint16_t* pSrcDstPlane;
  int32_t srcDstStep; /* samples */
  const uint16_t* pAlpha;
  const uint16_t* pBeta;
  const uint16_t* pThresholds;
  const uint8_t* pBs;
  int32_t bitDepth;
} DeblockingParams_16u;

/* The block interpolation record (H.264 luma and chroma, AVS luma): fourteen 32-bit fields.
 * Luma reads only the first plane and takes the vector in quarter samples; H.264 chroma reads both
 * planes and takes it in eighth samples. blockPos is the block's top-left sample before displacement. */
typedef struct InterpolateBlockParams_8u {
  const uint8_t* pSrc[2];
  int32_t srcStep; /* bytes */
  uint8_t* pDst[2];
  int32_t dstStep; /* bytes */
  Size frameSize;
  Size blockSize;
  Point blockPos;
  Point motionVector;
} InterpolateBlockParams_8u;

/* The same for 16-bit samples, steps counted in samples, followed by the sample depth. */
typedef struct InterpolateBlockParams_16u {
  const uint16_t* pSrc[2];
  int32_t srcStep; /* samples */
  uint16_t* pDst[2];
  int32_t dstStep; /* samples */
  Size frameSize;
  Size blockSize;
  Point blockPos;
  Point motionVector;
  int32_t bitDepth;
} InterpolateBlockParams_16u;

/* One plane of the high-bit-depth H.264 reconstruction: eight 32-bit fields. ppSrcDstCoeff points to
 * the caller's pointer into the packed coefficient stream, which the call advances. */
typedef struct ReconParams_32s16u {
  int32_t** ppSrcDstCoeff;
  uint16_t* pSrcDstPlane;
  int32_t srcDstStep; /* samples */
  uint32_t cbp;
  int32_t qp;
  const int16_t* pLevelScale;
  int32_t bypassFlag;
  int32_t bitDepth;
} ReconParams_32s16u;

/* One plane of the 8-bit High-profile H.264 chroma reconstruction: the first seven fields of
 * ReconParams_32s16u with 16-bit coefficients, 8-bit samples and a step in bytes. */
typedef struct ReconParams_16s8u {
  int16_t** ppSrcDstCoeff;
  uint8_t* pSrcDstPlane;
  int32_t srcDstStep; /* bytes */
  uint32_t cbp;
  int32_t qp;
  const int16_t* pLevelScale;
  int32_t bypassFlag;
} ReconParams_16s8u;

ZYNQO_EXTERN_C_END

#endif /* ZYNQO_BASE_H */
