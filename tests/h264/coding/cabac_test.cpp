// The CABAC encoder, checked through the decoder of the standard: bins, residual blocks, slice ends,
// full buffers, buffer moves and the argument checks.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "h264/coding/cabac_reference.h"
#include "support/random.h"
#include "zynqo.h"

namespace {

using zyntest::CabacDecoder;
using zyntest::InitialContext;

// A state at an address that is 4-byte but not 8-byte aligned, as caller memory may be.
struct StateMemory {
  // The state starts 4 bytes into an 8-byte aligned array. Tests read its members from a memcpy
  // copy, which has the alignment the type asks for.
  alignas(8) uint8_t bytes[sizeof(CABACEncoderState_H264) + 8];
  CABACEncoderState_H264* Get() { return reinterpret_cast<CABACEncoderState_H264*>(bytes + 4); }
};

struct Bin {
  int ctx;  // -1 bypass
  int value;
};

// May return fewer than count bins, because draws of context 276 are dropped.
std::vector<Bin> RandomBins(zyntest::Random& random, size_t count) {
  std::vector<Bin> bins;
  for (size_t i = 0; i < count; ++i) {
    // Serves twice: 0 selects a bypass bin, and for the others a higher kind makes the value 1
    // rarer.
    const int kind = static_cast<int>(random.Uniform(0, 9));
    if (kind == 0) {
      bins.push_back({-1, random.Coin()});
    } else {
      const int ctx = static_cast<int>(random.Uniform(60, 459));
      // 276 codes the end of the slice, so it is left to the callers, which code it once after the
      // bins.
      if (ctx == 276) continue;
      // Skewed values so that the contexts reach their extreme states.
      bins.push_back({ctx, random.Uniform(0, kind) == 0 ? 1 : 0});
    }
  }
  return bins;
}

// Returns the encoder's status unchanged, so that FullBufferLosesNothing can see a full buffer and
// code the same bin again.
ZynStatus Code(CABACEncoderState_H264* s, const Bin& b) {
  return b.ctx < 0 ? zyniCABACEncodeBinBypass_H264(b.value, s) : zyniCABACEncodeBin_H264(b.ctx, b.value, s);
}

// from and to are byte offsets, to excluded, although the buffer is made of words. The caller
// keeps them inside the buffer.
std::vector<uint8_t> Bytes(const uint32_t* buf, size_t from, size_t to) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(buf);
  return std::vector<uint8_t>(p + from, p + to);
}

// Codes the bins and end_of_slice_flag, ends the slice and decodes it back.
void RoundTrip(uint32_t bitOffset, int32_t qp, int32_t initIdc, const std::vector<Bin>& bins) {
  // Allows 8 bits for each bin and 256 bytes more. A context-coded bin shifts out at most 6 bits
  // and a bypass bin one, so the buffer does not fill up. The nonzero pattern shows whether the
  // coder relies on cleared memory.
  std::vector<uint32_t> buf(bins.size() / 4 + 64, 0x5A5A5A5A);
  StateMemory memory;
  CABACEncoderState_H264* s = memory.Get();
  ASSERT_EQ(zyniCABACInit_H264(s, buf.data(), bitOffset, static_cast<uint32_t>(buf.size() * 4), qp, initIdc), StatusOk);
  uint8_t contexts[460];
  ASSERT_EQ(zyniCABACGetContexts_H264(s, 0, contexts, 460), StatusOk);
  // Holds the whole bytes before the slice. With bitOffset 13 that is byte 0, and the partly used
  // byte 1 is checked through its alignment bits below.
  const std::vector<uint8_t> header = Bytes(buf.data(), 0, bitOffset / 8);
  for (const Bin& b : bins) ASSERT_EQ(Code(s, b), StatusOk);
  ASSERT_EQ(zyniCABACEncodeBin_H264(276, 1, s), StatusOk);
  uint32_t bytes = 0;
  ASSERT_EQ(zyniCABACTerminateSlice_H264(&bytes, s), StatusOk);

  // The header is kept, the alignment bits are 1, and the slice ends with the stop bit on its last byte.
  EXPECT_EQ(Bytes(buf.data(), 0, bitOffset / 8), header);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(buf.data());
  // For bitOffset 13 the mask is 0xFF >> 5 = 0x07, the three low bits of byte 1. At a byte
  // boundary there are no alignment bits to check.
  if (bitOffset % 8) {
    EXPECT_EQ(p[bitOffset / 8] & (0xFF >> (bitOffset % 8)), 0xFF >> (bitOffset % 8));
  }
  // Rounds up to the byte where the slice data begins: 13 gives 2, 8 gives 1 and 0 gives 0.
  const uint32_t start = (bitOffset + 7) / 8;
  ASSERT_GT(bytes, start);
  // __builtin_ctz is undefined for 0, so this must come before the stop bit is looked up.
  ASSERT_NE(p[bytes - 1], 0);
  // Counts the zero bits after the stop bit. An empty slice at offset 0 takes 2 bytes with stop 7,
  // and 16 - 7 = 9 is the number of bits the decoder reads at its start.
  const int stop = __builtin_ctz(p[bytes - 1]);
  CabacDecoder decoder(Bytes(buf.data(), start, bytes), contexts);
  for (size_t i = 0; i < bins.size(); ++i) {
    const int got = bins[i].ctx < 0 ? decoder.Bypass() : decoder.Decision(bins[i].ctx);
    ASSERT_EQ(got, bins[i].value) << "bin " << i;
  }
  EXPECT_EQ(decoder.Decision(276), 1);
  // The decoder's last bit read at the terminating bin is the rbsp_stop_one_bit, the last bit counted.
  EXPECT_EQ(decoder.BitsRead(), 8 * (bytes - start) - stop);
}

// The offsets lie on and around byte and word boundaries, where the alignment and the first stored
// word differ. The generator is shared, so the rounds code different bins.
TEST(CabacEncoder, BinsDecodeBackAtEveryStartOffset) {
  zyntest::Random random(7);
  for (uint32_t bitOffset : {0u, 1u, 7u, 8u, 13u, 24u, 31u, 32u, 33u, 40u, 63u}) {
    for (int32_t initIdc : {-1, 0, 2}) {
      // The checks fail inside RoundTrip, so the trace is what tells which combination was
      // running.
      SCOPED_TRACE(testing::Message() << "bitOffset " << bitOffset << " initIdc " << initIdc);
      RoundTrip(bitOffset, static_cast<int32_t>(random.Uniform(0, 51)), initIdc, RandomBins(random, 3000));
    }
  }
}

TEST(CabacEncoder, EmptySliceAndLongBypassRuns) {
  // With no bins the slice consists of the terminating bin and the flush alone.
  RoundTrip(0, 26, -1, {});
  RoundTrip(5, 26, 1, {});
  zyntest::Random random(3);
  std::vector<Bin> bins;
  // Each 97 bins begin with 90 ones, followed by 7 random values.
  for (int i = 0; i < 2000; ++i) bins.push_back({-1, i % 97 < 90 ? 1 : static_cast<int>(random.Coin())});
  RoundTrip(16, 30, 0, bins);
  // One context sees nothing but zeros and adapts until a bin costs far less than a bit, so many
  // bins pass between output bits.
  std::vector<Bin> mps(5000, Bin{105, 0});
  RoundTrip(3, 51, 0, mps);
}

TEST(CabacEncoder, InitialisesContextsFromTheStandard) {
  uint32_t buf[16];
  StateMemory memory;
  CABACEncoderState_H264* s = memory.Get();
  for (int32_t initIdc = -1; initIdc <= 2; ++initIdc) {
    for (int32_t sliceQP : {-5, 0, 17, 51, 60}) {
      // Fills the state with a known byte, so that a context Init leaves alone can be told from
      // one it sets.
      memset(s, 0xEE, sizeof *s);
      ASSERT_EQ(zyniCABACInit_H264(s, buf, 8, sizeof buf, sliceQP, initIdc), StatusOk);
      uint8_t contexts[460];
      ASSERT_EQ(zyniCABACGetContexts_H264(s, 0, contexts, 460), StatusOk);
      // QPs outside 0 to 51 are accepted and clipped: -5 must give the contexts of 0, and 60 those
      // of 51.
      const int qp = sliceQP < 0 ? 0 : sliceQP > 51 ? 51 : sliceQP;
      for (int ctx = 0; ctx < 460; ++ctx) {
        const bool used = ctx != 276 && zyntest::CabacTables::Get().used[initIdc + 1][ctx];
        // 276 holds 63, which is state 63 with most probable value 0. Contexts without a table
        // entry must still show the fill byte.
        const uint8_t expected = ctx == 276 ? 63 : used ? InitialContext(initIdc + 1, ctx, qp) : 0xEE;
        ASSERT_EQ(contexts[ctx], expected) << "ctx " << ctx << " qp " << sliceQP << " idc " << initIdc;
      }
    }
  }
}

TEST(CabacEncoder, StartOffsetsAndStreamSize) {
  struct Case {
    // freeBits counts one bit more than the word has left, for the first output bit, which is
    // dropped. Offset 13 aligns to 16, so 32 - 16 + 1 = 17. At offset 32 the full word 0 stays
    // current and only that extra bit is free.
    uint32_t bitOffset, freeBits, bits;
    size_t currentWord;
  };
  for (const Case& c : {Case{13, 17, 16, 0}, Case{32, 1, 32, 0}, Case{8, 25, 8, 0}, Case{24, 9, 24, 0},
                        Case{64, 1, 64, 1}, Case{1, 25, 8, 0}}) {
    uint32_t buf[8] = {0x12345678, 0x9ABCDEF0, 0, 0, 0, 0, 0, 0};
    StateMemory memory;
    CABACEncoderState_H264* s = memory.Get();
    ASSERT_EQ(zyniCABACInit_H264(s, buf, c.bitOffset, sizeof buf, 26, 0), StatusOk);
    CABACEncoderState_H264 copy;
    memcpy(&copy, s, sizeof copy);
    EXPECT_EQ(copy.freeBits, c.freeBits) << c.bitOffset;
    EXPECT_EQ(copy.pCurrentWord, buf + c.currentWord) << c.bitOffset;
    uint32_t bits = 0;
    // Right after Init the size is the start offset rounded up to a byte, so the alignment bits
    // count.
    ASSERT_EQ(zyniCABACGetStreamSize_H264(&bits, s), StatusOk);
    EXPECT_EQ(bits, c.bits) << c.bitOffset;
  }
  // bitOffset 13: byte 1 gains the alignment bits 0x07; the slice data starts at byte 2.
  uint32_t buf[4] = {};
  memcpy(buf, "\x12\x34\x56\x78", 4);
  StateMemory memory;
  ASSERT_EQ(zyniCABACInit_H264(memory.Get(), buf, 13, sizeof buf, 26, 0), StatusOk);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(buf)[1], 0x34 | 0x07);
  CABACEncoderState_H264 copy;
  memcpy(&copy, memory.Get(), sizeof copy);
  // The accumulator holds the word with its first byte on top: 0x12, then 0x37. The old bytes 0x56
  // and 0x78 lie after the slice start and are not taken over.
  EXPECT_EQ(copy.accumulator, 0x12370000u);
}

TEST(CabacEncoder, SliceAtTheBufferStartTouchesNothingBeforeIt) {
  // The buffer is the exact allocation, so the sanitizer build sees any access before it.
  std::vector<uint32_t> buf(64, 0);
  StateMemory memory;
  CABACEncoderState_H264* s = memory.Get();
  ASSERT_EQ(zyniCABACInit_H264(s, buf.data(), 0, 256, 20, -1), StatusOk);
  // Starts at 1 so that the 0 expected below must have been written by the call.
  uint32_t bits = 1;
  ASSERT_EQ(zyniCABACGetStreamSize_H264(&bits, s), StatusOk);
  EXPECT_EQ(bits, 0u);
  ASSERT_EQ(zyniCABACEncodeBinBypass_H264(0, s), StatusOk);  // the dropped bit
  ASSERT_EQ(zyniCABACGetStreamSize_H264(&bits, s), StatusOk);
  EXPECT_EQ(bits, 0u);
  // From the second bit on, output counts: a bypass 0 with codILow at 0 adds one bit.
  ASSERT_EQ(zyniCABACEncodeBinBypass_H264(0, s), StatusOk);
  ASSERT_EQ(zyniCABACGetStreamSize_H264(&bits, s), StatusOk);
  EXPECT_EQ(bits, 1u);
}

TEST(CabacEncoder, MpsBinAboveHalfRangeWritesNothing) {
  uint32_t buf[8] = {};
  StateMemory memory;
  CABACEncoderState_H264* s = memory.Get();
  ASSERT_EQ(zyniCABACInit_H264(s, buf, 8, sizeof buf, 26, 0), StatusOk);
  CABACEncoderState_H264 before;
  memcpy(&before, s, sizeof before);
  // ctx 276 is in state 63: a 0 lowers the range by 2 only.
  ASSERT_EQ(zyniCABACEncodeBin_H264(276, 0, s), StatusOk);
  CABACEncoderState_H264 after;
  memcpy(&after, s, sizeof after);
  // 510 - 2 = 508 is still at least 256, so there is no renormalisation and neither the low end
  // nor the output moves.
  EXPECT_EQ(after.codIRange, 508u);
  EXPECT_EQ(after.codILow, before.codILow);
  EXPECT_EQ(after.freeBits, before.freeBits);
  EXPECT_EQ(after.accumulator, before.accumulator);
}

// Codes bins into a small buffer; on a full buffer checks that nothing changed, moves to a larger buffer
// and codes the same bin again. The result must decode as if the buffer had been large from the start.
TEST(CabacEncoder, FullBufferLosesNothing) {
  zyntest::Random random(11);
  for (uint32_t bitOffset : {0u, 5u, 32u}) {
    const std::vector<Bin> bins = RandomBins(random, 4000);
    // Six words are the 24 bytes passed to Init. The two must agree.
    std::vector<uint32_t> buf(6, 0);
    StateMemory memory;
    CABACEncoderState_H264* s = memory.Get();
    ASSERT_EQ(zyniCABACInit_H264(s, buf.data(), bitOffset, 24, 33, 1), StatusOk);
    uint8_t contexts[460];
    zyniCABACGetContexts_H264(s, 0, contexts, 460);
    int moves = 0;
    for (const Bin& b : bins) {
      // Copies the whole buffer, not just the finished words, so a stray write behind the current
      // word would show too.
      std::vector<uint8_t> bytesBefore = Bytes(buf.data(), 0, buf.size() * 4);
      CABACEncoderState_H264 stateBefore;
      memcpy(&stateBefore, s, sizeof stateBefore);
      ZynStatus status = Code(s, b);
      // One retry is enough here: five new words must hold what a single bin puts out, and the
      // check after this block insists on it.
      if (status == StatusOutputFull) {
        EXPECT_EQ(Bytes(buf.data(), 0, buf.size() * 4), bytesBefore);
        EXPECT_EQ(memcmp(&stateBefore, s, sizeof stateBefore), 0);
        std::vector<uint32_t> bigger(buf.size() + 5, 0xFFFFFFFF);
        memcpy(bigger.data(), buf.data(), buf.size() * 4);
        // The old storage lives on in bigger until the end of this block, so the state's pointers
        // stay valid up to SetStream.
        buf.swap(bigger);
        ASSERT_EQ(zyniCABACSetStream_H264(buf.data(), static_cast<uint32_t>(buf.size() * 4), s), StatusOk);
        ++moves;
        status = Code(s, b);
      }
      ASSERT_EQ(status, StatusOk);
    }
    ASSERT_EQ(zyniCABACEncodeBin_H264(276, 1, s), StatusOk);
    uint32_t bytes = 0;
    ZynStatus status = zyniCABACTerminateSlice_H264(&bytes, s);
    // The flush reports lack of room as StatusNoMemory, not StatusOutputFull, and can be repeated
    // once the buffer has grown.
    if (status == StatusNoMemory) {
      std::vector<uint32_t> bigger(buf.size() + 2, 0);
      memcpy(bigger.data(), buf.data(), buf.size() * 4);
      buf.swap(bigger);
      ASSERT_EQ(zyniCABACSetStream_H264(buf.data(), static_cast<uint32_t>(buf.size() * 4), s), StatusOk);
      status = zyniCABACTerminateSlice_H264(&bytes, s);
    }
    ASSERT_EQ(status, StatusOk);
    // Without this a change in sizes could leave the full-buffer path untested.
    EXPECT_GT(moves, 10);
    const uint32_t start = (bitOffset + 7) / 8;
    CabacDecoder decoder(Bytes(buf.data(), start, bytes), contexts);
    // Decodes from the contexts read before the first bin. A bin lost or doubled at a move would
    // put the following ones out of step.
    for (size_t i = 0; i < bins.size(); ++i)
      ASSERT_EQ(bins[i].ctx < 0 ? decoder.Bypass() : decoder.Decision(bins[i].ctx), bins[i].value) << i;
    EXPECT_EQ(decoder.Decision(276), 1);
  }
}

TEST(CabacEncoder, TerminatedStateRefusesToCode) {
  uint32_t buf[16] = {};
  StateMemory memory;
  CABACEncoderState_H264* s = memory.Get();
  ASSERT_EQ(zyniCABACInit_H264(s, buf, 0, sizeof buf, 26, 0), StatusOk);
  ASSERT_EQ(zyniCABACEncodeBin_H264(276, 1, s), StatusOk);
  uint32_t bytes = 0, bits = 0;
  ASSERT_EQ(zyniCABACTerminateSlice_H264(&bytes, s), StatusOk);
  EXPECT_EQ(bytes, 2u);  // six bits of the terminating bin and the three flush bits
  const int16_t coeffs[16] = {1};
  // The arguments from here on are valid by themselves, so StatusNullPointer comes from the ended
  // state. Contexts can still be read.
  EXPECT_EQ(zyniCABACEncodeBin_H264(105, 1, s), StatusNullPointer);
  EXPECT_EQ(zyniCABACEncodeBinBypass_H264(1, s), StatusNullPointer);
  EXPECT_EQ(zyniCABACEncodeResidualBlock_H264_16s(coeffs, 0, 2, 0, 1, s), StatusNullPointer);
  EXPECT_EQ(zyniCABACGetStreamSize_H264(&bits, s), StatusNullPointer);
  EXPECT_EQ(zyniCABACSetStream_H264(buf, sizeof buf, s), StatusNullPointer);
  EXPECT_EQ(zyniCABACTerminateSlice_H264(&bytes, s), StatusNullPointer);
  uint8_t ctx[1];
  EXPECT_EQ(zyniCABACGetContexts_H264(s, 276, ctx, 1), StatusOk);
  EXPECT_EQ(ctx[0], 63);
}

TEST(CabacEncoder, BadArguments) {
  alignas(4) uint32_t buf[8] = {};
  StateMemory memory;
  CABACEncoderState_H264* s = memory.Get();
  // One byte past an aligned word, so the address cannot be a multiple of 4.
  uint32_t* odd = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(buf) + 1);
  // A known fill, compared at the end of the loop's checks to prove that a refused Init writes
  // nothing to the state.
  memset(s, 0x77, sizeof *s);
  struct InitCase {
    CABACEncoderState_H264* state;
    uint32_t* buf;
    uint32_t bitOffset, bufSize;
    int32_t initIdc;
    ZynStatus status;
  };
  // Bit 8 lies in word 0, which needs 4 bytes, so 3 are too few. Bit 33 aligns to 40 in word 1,
  // which needs 8, so 7 are too few. Rounding 0xFFFFFFFF up would wrap around in 32 bits and must
  // still be refused.
  for (const InitCase& c :
       {InitCase{nullptr, buf, 0, 32, 0, StatusNullPointer}, InitCase{s, nullptr, 0, 32, 0, StatusNullPointer},
        InitCase{s, buf, 0, 32, -2, StatusOutOfRange}, InitCase{s, buf, 0, 32, 3, StatusOutOfRange},
        InitCase{s, buf, 0, 0, 0, StatusBadSize}, InitCase{s, odd, 0, 32, 0, StatusMisalignedBuffer},
        // The data would start in a word the buffer holds only part of.
        InitCase{s, buf, 8, 3, 0, StatusBadSize}, InitCase{s, buf, 33, 7, 0, StatusBadSize},
        InitCase{s, buf, 0xFFFFFFFFu, 32, 0, StatusBadSize}}) {
    EXPECT_EQ(zyniCABACInit_H264(c.state, c.buf, c.bitOffset, c.bufSize, 26, c.initIdc), c.status);
    // Starts as a recognisable non-null value, so the check below shows that a failed InitAlloc
    // leaves the caller's pointer alone.
    CABACEncoderState_H264* allocated = reinterpret_cast<CABACEncoderState_H264*>(&buf);
    EXPECT_EQ(zyniCABACInitAlloc_H264(c.state ? &allocated : nullptr, c.buf, c.bitOffset, c.bufSize, 26, c.initIdc),
              c.status);
    EXPECT_EQ(allocated, reinterpret_cast<CABACEncoderState_H264*>(&buf));
  }
  for (uint32_t b : buf) EXPECT_EQ(b, 0u);
  for (size_t i = 0; i < sizeof *s; ++i) ASSERT_EQ(reinterpret_cast<uint8_t*>(s)[i], 0x77);

  EXPECT_EQ(zyniCABACGetSize_H264(nullptr), StatusNullPointer);
  uint32_t size = 0;
  EXPECT_EQ(zyniCABACGetSize_H264(&size), StatusOk);
  // The size depends on the pointer width, hence one value for 32-bit and one for 64-bit builds.
  EXPECT_EQ(size, sizeof(void*) == 4 ? 492u : 504u);
  EXPECT_EQ(zyniCABACFree_H264(nullptr), StatusNullPointer);

  // The checks that follow need a live state, which the fill bytes are not.
  ASSERT_EQ(zyniCABACInit_H264(s, buf, 8, sizeof buf, 26, 0), StatusOk);
  EXPECT_EQ(zyniCABACEncodeBin_H264(0, 0, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniCABACEncodeBin_H264(0, 2, s), StatusOutOfRange);
  EXPECT_EQ(zyniCABACEncodeBin_H264(460, 0, s), StatusOutOfRange);
  EXPECT_EQ(zyniCABACEncodeBinBypass_H264(0, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniCABACEncodeBinBypass_H264(2, s), StatusOutOfRange);
  uint32_t n;
  EXPECT_EQ(zyniCABACTerminateSlice_H264(nullptr, s), StatusNullPointer);
  EXPECT_EQ(zyniCABACTerminateSlice_H264(&n, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniCABACGetStreamSize_H264(nullptr, s), StatusNullPointer);
  EXPECT_EQ(zyniCABACGetStreamSize_H264(&n, nullptr), StatusNullPointer);
  uint8_t ctx[460];
  EXPECT_EQ(zyniCABACGetContexts_H264(nullptr, 0, ctx, 1), StatusNullPointer);
  EXPECT_EQ(zyniCABACGetContexts_H264(s, 0, nullptr, 1), StatusNullPointer);
  // 400 + 60 = 460 just reaches the end, and 61 goes one past it.
  EXPECT_EQ(zyniCABACGetContexts_H264(s, 400, ctx, 60), StatusOk);
  EXPECT_EQ(zyniCABACGetContexts_H264(s, 400, ctx, 61), StatusOutOfRange);
  // The sum 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so the range must not be judged by that sum.
  EXPECT_EQ(zyniCABACGetContexts_H264(s, 0xFFFFFFFFu, ctx, 2), StatusOutOfRange);
  // An empty range at the very end is valid.
  EXPECT_EQ(zyniCABACGetContexts_H264(s, 460, ctx, 0), StatusOk);

  uint32_t bigger[16] = {};
  EXPECT_EQ(zyniCABACSetStream_H264(nullptr, 64, s), StatusNullPointer);
  EXPECT_EQ(zyniCABACSetStream_H264(bigger, 64, nullptr), StatusNullPointer);
  EXPECT_EQ(zyniCABACSetStream_H264(bigger, 0, s), StatusBadSize);
  EXPECT_EQ(zyniCABACSetStream_H264(odd, 64, s), StatusMisalignedBuffer);
  EXPECT_EQ(zyniCABACSetStream_H264(bigger, sizeof buf, s), StatusBadSize);  // the same limit offset
  // A new buffer must be larger than the old 32 bytes, and one byte more is enough. From here on
  // the state belongs to bigger.
  EXPECT_EQ(zyniCABACSetStream_H264(bigger, sizeof buf + 1, s), StatusOk);

  const int16_t c16[64] = {1};
  const int32_t c32[64] = {1};
  struct BlockCase {
    bool nullCoeffs;
    uint32_t last, cat, log2, frame;
    ZynStatus status;
  };
  // Each last is the first index past its block: 16 for cat 2, 15 for cat 1, 4 for cat 3 with log2
  // 0 and 64 for cat 5. A nonzero log2 with cat 2 has a status of its own.
  for (const BlockCase& c :
       {BlockCase{true, 0, 2, 0, 1, StatusNullPointer}, BlockCase{false, 0, 6, 0, 1, StatusOutOfRange},
        BlockCase{false, 0, 2, 0, 2, StatusOutOfRange}, BlockCase{false, 0, 2, 1, 1, StatusValueOutOfRange},
        BlockCase{false, 0, 3, 2, 1, StatusOutOfRange}, BlockCase{false, 16, 2, 0, 1, StatusOutOfRange},
        BlockCase{false, 15, 1, 0, 1, StatusOutOfRange}, BlockCase{false, 4, 3, 0, 1, StatusOutOfRange},
        BlockCase{false, 64, 5, 0, 0, StatusOutOfRange}}) {
    CABACEncoderState_H264 before;
    memcpy(&before, s, sizeof before);
    EXPECT_EQ(zyniCABACEncodeResidualBlock_H264_16s(c.nullCoeffs ? nullptr : c16, c.last, c.cat, c.log2, c.frame, s),
              c.status);
    EXPECT_EQ(zyniCABACEncodeResidualBlock_H264_32s(c.nullCoeffs ? nullptr : c32, c.last, c.cat, c.log2, c.frame, s),
              c.status);
    // A refused block must leave the state as it was, whichever of the two widths was called.
    EXPECT_EQ(memcmp(&before, s, sizeof before), 0);
  }
  EXPECT_EQ(zyniCABACEncodeResidualBlock_H264_16s(c16, 0, 2, 0, 1, nullptr), StatusNullPointer);
}

TEST(CabacEncoder, InitAllocAndFree) {
  uint32_t buf[8] = {};
  CABACEncoderState_H264* s = nullptr;
  // The library allocates the state here, and the caller has to give it back with
  // zyniCABACFree_H264.
  ASSERT_EQ(zyniCABACInitAlloc_H264(&s, buf, 16, sizeof buf, 26, -1), StatusOk);
  ASSERT_NE(s, nullptr);
  uint8_t ctx[49];
  // Reads contexts 11 to 59. Init leaves unused contexts as the caller's memory had them, whereas
  // here they must be 0.
  ASSERT_EQ(zyniCABACGetContexts_H264(s, 11, ctx, 49), StatusOk);
  for (uint8_t c : ctx) EXPECT_EQ(c, 0);  // contexts an I slice does not use read as the zeroed memory
  EXPECT_EQ(zyniCABACFree_H264(s), StatusOk);
}

}  // namespace
