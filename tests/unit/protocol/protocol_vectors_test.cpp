/*
 * Checks the client's protocol helpers against fixed vectors: CRC-32, password hashes, the login
 * proof, the session key and id, URL signing, and percent-encoding. The constants are shared. The
 * admin hash and the login result give the session key, and that key, session id 1507643 and the
 * timestamp sign every URL in the signature tests. Each signed URL is parsed back and its
 * signature is recomputed, so SignUrl, ParseSessionSignature and UrlSignature must agree with one
 * another.
 */
#include <gtest/gtest.h>

#include "platform/rest/protocol/authentication.h"
#include "platform/rest/protocol/crc32.h"
#include "platform/rest/protocol/url_encoding.h"
#include "platform/rest/protocol/url_signature.h"

namespace protocol {
namespace {

constexpr std::string_view kAdminHash = "c24ce3e49c1ad904bee7d8510d5c1013541bc93b01a136ddfbb79c859f0ba7ef";
constexpr std::string_view kResult = "1507643+97A44F1071A17DE7551BE829D4C8750DB5E88A5B8DB9D7358B63B12BCB880CD2";
constexpr uint32_t kPrivateKey = 0xc22bb719;
// The same timestamp signs every URL and must come back unchanged from parsing.
constexpr uint32_t kTimestamp = 987654321u >> 8;

TEST(Crc32, MatchesTheVectors) {
  // Seed 0 over no bytes gives 0, and 0xcbf43926 is the standard CRC-32 check value for
  // "123456789".
  EXPECT_EQ(Crc32(0, ""), 0u);
  EXPECT_EQ(Crc32(0, "123456789"), 0xcbf43926u);
  EXPECT_EQ(Crc32(0, "abcdefghijklmnop"), 0x943ac093u);
  EXPECT_EQ(Crc32(0, "root/MO/17"), 0x5b1ff599u);
  // The explicit length makes both zero bytes count; a plain literal would stop at the first one.
  EXPECT_EQ(Crc32(0, std::string_view("\0\0", 2)), 0x41d912ffu);
  // A CRC can be continued: the CRC of "1234", fed back as the seed for "56789", gives the value
  // of one pass over "123456789".
  EXPECT_EQ(Crc32(Crc32(0, "1234"), "56789"), 0xcbf43926u);
}

TEST(Authentication, PasswordHashes) {
  // Each result is 64 lower-case hex digits; the empty password and a non-ASCII one have fixed
  // results too.
  EXPECT_EQ(PasswordHashHexa("quarlet"), kAdminHash);
  EXPECT_EQ(PasswordHashHexa("synopse"), "67a66e2372535079eddf0a9fffc7cba8149fc321d22163292d3ce900d287f8e4");
  EXPECT_EQ(PasswordHashHexa(""), "6345e91f88924030de9ca320538b7e06a4c12fd8d876eced8d79edef54dc8cd6");
  EXPECT_EQ(PasswordHashHexa("Пароль"), "b4374120c1657b308c0d2c6d5c86828a3de4789b183a41cd0f28ddff3ea5a841");
}

TEST(Authentication, ProofAndSessionKey) {
  EXPECT_EQ(LoginProof("root", "5b7687b0d4f2e27712388be3eb5cc1963b6700e57325a330f9f08905aa5e552a",
                       "61c4fc163e1e105744cc41254e4b440a579762554ce3347b4bdf533979c678d2", "Admin", kAdminHash),
            "8ed85a75b4f2b005a2d1fc6c16ff4cbfe7988155ad1a86822d27b48feb8243a8");
  // The login result is the session id, a '+', and more text. The key is derived from that whole
  // result together with the password hash.
  EXPECT_EQ(SessionPrivateKey(kResult, kAdminHash), kPrivateKey);
  EXPECT_EQ(SessionIdOfResult(kResult), 1507643u);
  // Each is refused: no '+' at all, an empty id, a non-digit in the id, and an id too large for 32
  // bits.
  for (std::string_view bad : {"5b7687b0d4f2e277", "+ABC", "12a+ABC", "99999999999+AB"}) {
    EXPECT_EQ(SessionIdOfResult(bad), std::nullopt) << bad;
  }
}

TEST(UrlSignature, SignsTheVectorUrls) {
  struct Case { std::string_view url; std::string_view target; };
  const Case cases[] = {
      {"root/MO/17", "root/MO/17?session_signature=0017013b003ade684dce1093"},
      {"root", "root?session_signature=0017013b003ade68b02a849c"},
      {"root/Recs", "root/Recs?session_signature=0017013b003ade688aa51f3b"},
      {"root/CacheFlush/_ping_", "root/CacheFlush/_ping_?session_signature=0017013b003ade6829f57927"},
      {"root/Recs/17/blob", "root/Recs/17/blob?session_signature=0017013b003ade687b037f07"},
      {"root/Batch", "root/Batch?session_signature=0017013b003ade689cc3edad"},
      {"root/Auth?UserName=Admin&Session=1507643",
       "root/Auth?UserName=Admin&Session=1507643&session_signature=0017013b003ade687e009669"},
      {"root/MO?select=ID,Name&where=Name%3D%27x+y%27",
       "root/MO?select=ID,Name&where=Name%3D%27x+y%27&session_signature=0017013b003ade68b39792f0"},
  };
  for (const Case& c : cases) {
    // SignUrl adds the parameter with '?' when the URL has no query, and with '&' after an
    // existing query, as in the Auth and select cases.
    const std::string signedUrl = SignUrl(c.url, 1507643, kPrivateKey, kTimestamp);
    EXPECT_EQ(signedUrl, c.target);
    // Parsing must give back the URL as it was before signing, along with the id, timestamp and
    // signature, so the signature can be recomputed from the parsed timestamp text and signed
    // part.
    const auto parsed = ParseSessionSignature(signedUrl);
    ASSERT_TRUE(parsed) << c.url;
    EXPECT_EQ(parsed->SignedPart, c.url);
    EXPECT_EQ(parsed->SessionId, 1507643u);
    EXPECT_EQ(parsed->Timestamp, kTimestamp);
    EXPECT_EQ(parsed->Signature, UrlSignature(kPrivateKey, parsed->TimestampHex, parsed->SignedPart));
  }
}

// An upper-case name is found right after '?' but not after '&', where the lower-case name of the
// signed Auth URL is found. The parameter must also be last, its value exactly 24 hex digits, and
// it must follow a '?' or '&'.
TEST(UrlSignature, FindsTheParameterOnlyWhereTheServerDoes) {
  EXPECT_TRUE(ParseSessionSignature("root/MO/17?SESSION_SIGNATURE=0017013b003ade684dce1093"));
  EXPECT_FALSE(ParseSessionSignature("root/MO?a=1&SESSION_SIGNATURE=0017013b003ade684dce1093"));
  EXPECT_FALSE(ParseSessionSignature("root/MO/17?session_signature=0017013b003ade684dce1093&x=1"));
  EXPECT_FALSE(ParseSessionSignature("root/MO/17?session_signature=0017013b003ade684dce109"));
  EXPECT_FALSE(ParseSessionSignature("root/MO/17?session_signature=0017013b003ade684dce109z"));
  EXPECT_FALSE(ParseSessionSignature("root/MO/17"));
  EXPECT_FALSE(ParseSessionSignature("xsession_signature=0017013b003ade684dce1093"));
}

TEST(UrlEncoding, EncodesAndDecodes) {
  struct Case { std::string_view plain; std::string_view encoded; };
  // Space becomes '+', '~' is percent-encoded, and non-ASCII text is encoded as its UTF-8 bytes
  // with upper-case hex digits.
  const Case cases[] = {
      {"Admin", "Admin"}, {"Jean Dupont", "Jean+Dupont"}, {"Ваня", "%D0%92%D0%B0%D0%BD%D1%8F"},
      {"a~b", "a%7Eb"}, {"x&y=z", "x%26y%3Dz"}, {"50%", "50%25"}, {"é", "%C3%A9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UrlEncode(c.plain), c.encoded);
    EXPECT_EQ(UrlDecode(c.encoded), c.plain);
  }
  // Decoding also accepts lower-case hex, and leaves an invalid or cut-off escape as it stands.
  EXPECT_EQ(UrlDecode("a+b%2fc%2F"), "a b/c/");
  EXPECT_EQ(UrlDecode("bad%zz%4"), "bad%zz%4");
}

}  // namespace
}  // namespace protocol
