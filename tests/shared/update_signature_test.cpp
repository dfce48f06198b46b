/*
 * Signs data with freshly made keys and checks that a detached signature is accepted for exactly
 * that data and that public key. The first test changes file, signature or key one at a time; the
 * second passes missing or malformed input and expects a refusal with a reason instead of an
 * exception.
 */
#include "shared/update_signature.h"
#include "updater_test_support.h"

#include <gtest/gtest.h>

using namespace shared;

TEST(UpdateSignature, AcceptsOnlyTheFileSignedByThePublisherKey)
{
    // Both key types run through the same checks, since Ed25519 signs the data itself and EC a
    // SHA-256 digest of it.
    for (const char* type : {"ED25519", "EC"}) {
        SCOPED_TRACE(type);
        const bt_test::TestKey publisher(type);
        const bt_test::TestKey stranger(type);
        const QByteArray file = QByteArray("MZ update program ") + QByteArray(5000, 'x');
        const QByteArray signature = publisher.Sign(file);
        ASSERT_FALSE(signature.isEmpty());

        EXPECT_TRUE(VerifyDetachedSignature(file, signature, publisher.PublicBase64()).Valid);
        // Key text as an installer may write it, with blanks around it.
        EXPECT_TRUE(VerifyDetachedSignature(file, signature, " " + publisher.PublicBase64() + "\n").Valid);

        QByteArray tampered = file;
        // The opening text has 18 characters, so index 100 lies among the 'x' bytes and 'y' is a
        // real change.
        tampered[100] = 'y';
        EXPECT_FALSE(VerifyDetachedSignature(tampered, signature, publisher.PublicBase64()).Valid);
        EXPECT_FALSE(VerifyDetachedSignature(file + "!", signature, publisher.PublicBase64()).Valid);
        EXPECT_FALSE(VerifyDetachedSignature(file, stranger.Sign(file), publisher.PublicBase64()).Valid)
            << "signed by someone else";
        EXPECT_FALSE(VerifyDetachedSignature(file, signature, stranger.PublicBase64()).Valid);
        QByteArray flipped = signature;
        // Flipping one bit gives a different byte whatever value was there.
        flipped[5] = char(flipped[5] ^ 1);
        EXPECT_FALSE(VerifyDetachedSignature(file, flipped, publisher.PublicBase64()).Valid);
    }
}

TEST(UpdateSignature, MissingOrBrokenInputIsRefusedWithAReason)
{
    const bt_test::TestKey publisher;
    const QByteArray file("program");
    const QByteArray signature = publisher.Sign(file);
    // A row spoils one input and leaves the other good, so the refusal can be put down to that
    // input. The key with trailing bytes starts with a complete DER key; a decoder that stops at
    // its end would miss the two extra bytes.
    struct Case {
        const char* why;
        QByteArray signature;
        QByteArray key;
    } cases[] = {
        {"no signature", {}, publisher.PublicBase64()},
        {"no key configured", signature, {}},
        {"key not base64", signature, "not*base64"},
        {"key not DER", signature, QByteArray("hello world").toBase64()},
        {"key with trailing bytes", signature, (QByteArray::fromBase64(publisher.PublicBase64()) + "xx").toBase64()},
        {"signature truncated", signature.left(10), publisher.PublicBase64()},
    };
    for (const Case& c : cases) {
        const TSignatureVerdict v = VerifyDetachedSignature(file, c.signature, c.key);
        EXPECT_FALSE(v.Valid) << c.why;
        EXPECT_FALSE(v.Reason.isEmpty()) << c.why;
    }
}
