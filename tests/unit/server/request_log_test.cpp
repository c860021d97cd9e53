/*
 * Checks that LoggableUrl drops a well-formed session signature entirely, replaces the values of
 * Password, ClientNonce and an unrecognised signature with ***, and writes control bytes as \xNN
 * so a log line cannot carry terminal escapes.
 */
#include <gtest/gtest.h>

#include "request_log.h"

namespace {

TEST(RequestLog, UrlsLoseSignaturesAndSecrets) {
  struct Case { const char* url; const char* logged; };
  const Case cases[] = {
      {"/root/MO/17?session_signature=0017013b003ade684dce1093", "/root/MO/17"},
      {"/root/MO?where=x&session_signature=0017013b003ade684dce1093", "/root/MO?where=x"},
      {"/root/Auth?UserName=Admin&Password=8edab21a730f1fccf67a02de96ea2a41d610c8a80f1ad40d5f7206c3a41cd76f"
       "&ClientNonce=61c3a46f9de2f8fe55aad88d2d21c243ccf7a99b8ced3c68b99de3b579a272c3",
       "/root/Auth?UserName=Admin&Password=***&ClientNonce=***"},
      {"/root?session_signature=bad", "/root?session_signature=***"},
      {"/root/a\x1b[2J", "/root/a\\x1B[2J"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoggableUrl(c.url), c.logged) << c.url;
}

}  // namespace
