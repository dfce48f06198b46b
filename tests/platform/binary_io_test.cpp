/*
 * Checks the binary writer and reader against each other and against byte strings written by hand.
 * One sample record is written and read back field by field, then cut at each possible length to
 * show that a short file ends in a FormatError and not in a read past the end. The 80-bit
 * floating-point format gets its own tests, since its bytes and special values are the least
 * obvious part.
 */
#include "platform/binary_io.h"

#include <gtest/gtest.h>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <limits>

namespace {

// A small record as the document readers see them: every field kind once.
QByteArray sampleRecord()
{
    pf::BinaryWriter w;
    w.u8(0xFE);
    w.i8(-2);
    w.u16(0xBEEF);
    w.i16(-300);
    w.u32(0xDEADBEEF);
    w.i32(-123456789);
    w.u64(0x0123456789ABCDEFull);
    w.i64(-5);
    w.f32(1.5f);
    w.f64(-0.1);
    w.f80(2.25L);
    // The count for the string that follows. It is in characters and also in bytes, since
    // Windows-1252 stores each of the three in one byte; in UTF-8 they would take six.
    w.i32(3);
    w.cp1252(QStringLiteral("Ä€x"));
    w.zeros(2);
    return w.data();
}

// Must follow sampleRecord() step by step: the data carries no tags, so a change in one order or
// type shifts all that follows.
void readSample(pf::BinaryReader& r)
{
    EXPECT_EQ(r.u8(), 0xFE);
    EXPECT_EQ(r.i8(), -2);
    EXPECT_EQ(r.u16(), 0xBEEF);
    EXPECT_EQ(r.i16(), -300);
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.i32(), -123456789);
    EXPECT_EQ(r.u64(), 0x0123456789ABCDEFull);
    EXPECT_EQ(r.i64(), -5);
    EXPECT_EQ(r.f32(), 1.5f);
    EXPECT_EQ(r.f64(), -0.1);
    EXPECT_EQ(r.f80(), 2.25L);
    const int32_t n = r.i32();
    EXPECT_EQ(r.cp1252(n), QStringLiteral("Ä€x"));
    r.skip(2);
}

}  // namespace

TEST(BinaryIo, WritesLittleEndian)
{
    pf::BinaryWriter w;
    w.u16(0x1234);
    w.i32(-2);
    w.f32(1.0f);
    w.f64(1.0);
    EXPECT_EQ(w.data(), QByteArray::fromHex("3412" "feffffff" "0000803f" "000000000000f03f"));
    EXPECT_EQ(w.size(), 18);
}

TEST(BinaryIo, RecordRoundTrips)
{
    const QByteArray data = sampleRecord();
    pf::BinaryReader r(data, QStringLiteral("x.plq6"));
    readSample(r);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.remaining(), 0);
    EXPECT_EQ(r.pos(), data.size());
}

TEST(BinaryIo, EveryTruncationIsRefusedWithAFormatError)
{
    // Each prefix is copied into a heap block of exactly its size (a QByteArray
    // would add a terminator) so that AddressSanitizer catches a read past its end.
    const QByteArray full = sampleRecord();
    // The record has 61 bytes, so the cuts run from 0 to 60. At 60 all fields are complete and the
    // last skip(2) finds one byte, so skipping has to check the length as well.
    for (qsizetype len = 0; len < full.size(); ++len) {
        const auto cut = std::make_unique<char[]>(len);
        std::memcpy(cut.get(), full.constData(), len);
        pf::BinaryReader r(QByteArrayView(cut.get(), len), QStringLiteral("cut.plq6"));
        try {
            readSample(r);
            ADD_FAILURE() << "prefix of " << len << " bytes was accepted";
        } catch (const pf::FormatError& e) {
            EXPECT_EQ(e.file(), QStringLiteral("cut.plq6"));
            EXPECT_GE(e.offset(), 0);
            // The error may point at the end of the data but not past it.
            EXPECT_LE(e.offset(), len);
            EXPECT_TRUE(e.message().contains(QStringLiteral("cut.plq6")));
        }
    }
}

TEST(BinaryIo, RefusesBadCountsAndPositions)
{
    const QByteArray data("abcdef");
    pf::BinaryReader r(data);
    r.skip(2);
    // Four bytes are left after the skip, so 5 is the smallest count that is too large.
    EXPECT_THROW(r.bytes(-1), pf::FormatError);
    EXPECT_THROW(r.bytes(5), pf::FormatError);
    // Adding a count this large to the position would overflow, so it has to be compared with what
    // remains.
    EXPECT_THROW(r.cp1252(std::numeric_limits<qint64>::max()), pf::FormatError);
    EXPECT_THROW(r.skip(std::numeric_limits<qint64>::min()), pf::FormatError);
    EXPECT_EQ(r.pos(), 2);  // a refused read consumes nothing
    EXPECT_EQ(r.bytes(4), QByteArray("cdef"));
    EXPECT_THROW(r.u8(), pf::FormatError);
    EXPECT_THROW(r.seek(7), pf::FormatError);
    EXPECT_THROW(r.seek(-1), pf::FormatError);
    // The end itself is a valid position, with nothing left to read, while 7 above is one too far.
    r.seek(6);
    EXPECT_TRUE(r.atEnd());
    r.seek(1);
    EXPECT_EQ(r.u8(), 'b');
    try {
        r.seek(3);
        r.fail(QStringLiteral("bad tag"));
    } catch (const pf::FormatError& e) {
        EXPECT_EQ(e.offset(), 3);
        EXPECT_EQ(e.detail(), QStringLiteral("bad tag"));
    }
}

TEST(BinaryIo, ExtendedMatchesTheX87Layout)
{
    // As an example, 1.0 has just the integer bit set, so its last mantissa byte is 80, and
    // exponent 16383 = 0x3FFF is stored as ff3f. For -2.0 the exponent is 0x4000, and the sign bit
    // makes it 0xC000. The digits for 0.1 need a long double with a 64-bit mantissa.
    struct Case { long double value; const char* hex; };
    // Hand-built from the format: 64-bit mantissa with explicit integer bit,
    // then sign and 15-bit exponent (bias 16383).
    const Case cases[] = {
        {1.0L, "0000000000000080ff3f"},
        {-2.0L, "000000000000008000c0"},
        {0.0L, "00000000000000000000"},
        {-0.0L, "00000000000000000080"},
        {0.1L, "cdccccccccccccccfb3f"},   // x87 rounds 0.1 to nearest
        {std::numeric_limits<long double>::infinity(), "0000000000000080ff7f"},
        {std::numeric_limits<long double>::denorm_min(), "01000000000000000000"},
    };
    for (const Case& c : cases) {
        pf::BinaryWriter w;
        w.f80(c.value);
        EXPECT_EQ(w.data().toHex(), QByteArray(c.hex)) << double(c.value);
        pf::BinaryReader r(w.data());
        const long double back = r.f80();
        EXPECT_EQ(back, c.value);
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

TEST(BinaryIo, ExtendedRoundTripsAndDecodesSpecials)
{
    // LDBL_MIN / 4 is below the normal range, where the explicit integer bit is clear; LDBL_MAX
    // and LDBL_MIN are the limits of that range.
    const long double values[] = {
        3.141592653589793238L, -1e300L, 1e-300L, LDBL_MAX, -LDBL_MIN, LDBL_MIN / 4, 12345.678L,
        static_cast<long double>(0.1),  // a double stored as extended, as the old files hold them
    };
    for (long double v : values) {
        unsigned char b[10];
        pf::encodeF80(v, b);
        EXPECT_EQ(pf::decodeF80(b), v) << double(v);
    }
    // The exponent bits are all set, as for infinity, but a fraction bit is set too, which makes
    // it a NaN. It does not equal even itself, hence isnan().
    const unsigned char nan[10] = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};
    EXPECT_TRUE(std::isnan(pf::decodeF80(nan)));
    // A stored double converts exactly; reading one back as a double is the common use.
    pf::BinaryWriter w;
    // The wider format holds all 53 mantissa bits of a double, so the way there and back loses
    // nothing.
    w.f80(static_cast<long double>(-0.1));
    EXPECT_EQ(static_cast<double>(pf::BinaryReader(w.data()).f80()), -0.1);
}
