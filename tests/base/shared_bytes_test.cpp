#include "base/shared_bytes.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SharedBytes, TheBytesOfATextAreTheTextsOwnBuffer) {
    const SharedText text("héllo");
    const SharedBytes bytes(text);
    EXPECT_EQ(static_cast<const void*>(bytes.data()), static_cast<const void*>(text.data()));
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_TRUE(bytes.isTextOf(text));
    EXPECT_TRUE(bytes.text().sharesBufferWith(text));
    EXPECT_TRUE(bytes.sharesBufferWith(SharedBytes(text)));
    EXPECT_FALSE(bytes.isTextOf(SharedText("héllo")));

    // Bytes kept as bytes are read as a text by copying them.
    const SharedBytes plain = bytesFromString("héllo");
    EXPECT_FALSE(plain.isTextOf(text));
    EXPECT_EQ(plain.text(), text);
    EXPECT_FALSE(plain.text().sharesBufferWith(plain.text()));
    // Equal bytes are equal however they are kept.
    EXPECT_EQ(plain, bytes);
    EXPECT_EQ(bytes, bytesFromString("héllo"));
    EXPECT_FALSE(bytes == SharedBytes(bytesFromString("hello")));
    EXPECT_FALSE(plain.sharesBufferWith(bytes));
}

}  // namespace
}  // namespace corvane
