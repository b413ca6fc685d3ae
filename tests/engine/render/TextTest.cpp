#include <gtest/gtest.h>

#include "engine/render/Font.h"

using namespace engine;

namespace {
std::shared_ptr<Font> F() {
    auto f = Font::Default("EN_US");
    if (!f)
        ADD_FAILURE() << "no interface font";
    return f;
}
std::string LineText(const TextLayout& l, int line) {
    std::string s;
    for (auto& g : l.glyphs)
        if (g.line == line && g.codepoint < 128)
            s += static_cast<char>(g.codepoint);
    return s;
}
}  // namespace

TEST(TextTest, WrapsAtSpacesAndBetweenEastAsianCharacters) {
    auto font = F();
    ASSERT_TRUE(font);
    TextSettings st;
    st.fontSize = 20;
    float wordW = font->Measure("three ", 20).x;
    st.size = {wordW * 2.2f, 0};
    auto l = font->Layout("three kinds clear heaps", st);
    ASSERT_GE(l.lineCount, 2);
    EXPECT_EQ(LineText(l, 0), "threekinds");  // no glyph quads for spaces; words whole
    for (float w : l.lineWidths) EXPECT_LE(w, st.size.x + 0.01f);

    // Chinese has no spaces: it breaks between characters, never before closing punctuation.
    st.size = {font->Measure("一二三", 20).x + 1, 0};
    auto c = font->Layout("一二三，四五六", st);
    ASSERT_EQ(c.lineCount, 3);
    ASSERT_EQ(c.glyphs.size(), 7u);
    EXPECT_EQ(c.glyphs[1].line, 0);
    EXPECT_EQ(c.glyphs[2].line, 1) << "the character before the comma moves down with it";
    EXPECT_EQ(c.glyphs[3].line, 1);
    EXPECT_EQ(c.glyphs[6].line, 2);

    st.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(font->Layout("three kinds clear heaps", st).lineCount, 1);
    EXPECT_EQ(font->Layout("a\nb\n\nc", st).lineCount, 4);
}

TEST(TextTest, AlignmentAndTruncation) {
    auto font = F();
    ASSERT_TRUE(font);
    TextSettings st;
    st.fontSize = 24;
    st.size = {400, 200};
    auto minX = [](const TextLayout& l) {
        float m = 1e9f;
        for (auto& g : l.glyphs) m = std::min(m, g.rect.x);
        return m;
    };
    auto maxX = [](const TextLayout& l) {
        float m = -1e9f;
        for (auto& g : l.glyphs) m = std::max(m, g.rect.xMax());
        return m;
    };
    auto minY = [](const TextLayout& l) {
        float m = 1e9f;
        for (auto& g : l.glyphs) m = std::min(m, g.rect.y);
        return m;
    };
    st.alignment = TextAnchor::UpperLeft;
    auto left = font->Layout("Hi", st);
    st.alignment = TextAnchor::UpperRight;
    auto right = font->Layout("Hi", st);
    st.alignment = TextAnchor::MiddleCenter;
    auto mid = font->Layout("Hi", st);
    st.alignment = TextAnchor::LowerCenter;
    auto low = font->Layout("Hi", st);
    EXPECT_LT(minX(left), 4);
    EXPECT_GT(maxX(right), 395);
    EXPECT_LE(maxX(right), 401);
    EXPECT_NEAR((minX(mid) + maxX(mid)) / 2, 200, 4);
    EXPECT_GT(minY(left), 150) << "upper text sits at the top of the box";
    EXPECT_LT(minY(low), 20);
    EXPECT_NEAR(left.preferredSize.x, font->Measure("Hi", 24).x, 0.01);

    st.alignment = TextAnchor::UpperLeft;
    st.size = {400, 24 * 1.6f * 2};  // room for two lines
    auto t = font->Layout("1\n2\n3\n4", st);
    EXPECT_EQ(t.lineCount, 2);
    EXPECT_TRUE(t.truncated);
    st.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(font->Layout("1\n2\n3\n4", st).lineCount, 4);
}

// Lines break only where Unicode's line-breaking algorithm allows: a Latin word that does not
// fit stays whole and overflows; Japanese small kana and the long-vowel mark never start a line.
TEST(TextTest, BreaksOnlyAtLineBreakOpportunities) {
    auto font = F();
    ASSERT_TRUE(font);
    TextSettings st;
    st.fontSize = 20;
    st.size = {font->Measure("Tidy", 20).x, 0};
    auto l = font->Layout("Tidy Crown", st);
    ASSERT_EQ(l.lineCount, 2);
    EXPECT_EQ(LineText(l, 0), "Tidy");
    EXPECT_EQ(LineText(l, 1), "Crown") << "the longer word overflows whole";
    EXPECT_EQ(font->Layout("Extraordinarily", st).lineCount, 1);
    // Narrow enough for two kana: the small ャ and the ー stay with the kana before them.
    auto ja = Font::Default("JA_JP");
    ASSERT_TRUE(ja);
    st.size = {ja->Measure("キャ", 20).x + 1, 0};
    auto k = ja->Layout("キャラー", st);
    ASSERT_EQ(k.glyphs.size(), 4u);
    EXPECT_EQ(k.glyphs[1].line, k.glyphs[0].line) << "no line starts with a small kana";
    EXPECT_EQ(k.glyphs[3].line, k.glyphs[2].line) << "no line starts with the long-vowel mark";
}

// Best fit: the largest size at which the text fits, short captions on one line before they
// wrap, and at the minimum the text overflows rather than drawing nothing.
TEST(TextTest, BestFitShrinksThenOverflowsAndNeverVanishes) {
    auto font = F();
    ASSERT_TRUE(font);
    TextSettings st;
    st.fontSize = 36;
    st.alignment = TextAnchor::MiddleCenter;
    // A box shorter than one line at the font size (the prop counts of the first build).
    st.size = {56, 20};
    auto plain = font->Layout("12", st);
    EXPECT_EQ(plain.glyphs.size(), 2u) << "without best fit the first line still shows";
    st.minFontSize = 10;
    auto fit = font->Layout("12", st);
    ASSERT_EQ(fit.glyphs.size(), 2u);
    EXPECT_LT(fit.fontSize, 36);
    EXPECT_GE(fit.fontSize, 10);
    EXPECT_LE(fit.preferredSize.y, st.size.y + 0.5f);
    st.fontSize = fit.fontSize + 1;
    st.minFontSize = 0;
    EXPECT_GT(font->Layout("12", st).preferredSize.y, 20.5f) << "one pixel more would not fit";
    // A short caption in a box two lines high shrinks onto one line before it wraps ...
    auto ja = Font::Default("JA_JP");
    ASSERT_TRUE(ja);
    st.fontSize = 30;
    st.minFontSize = 15;
    float four = ja->Measure("スタミナ", 30).x;
    st.size = {four * 0.8f, 30 * 3.0f};
    st.shrinkBeforeWrap = true;
    auto caption = ja->Layout("スタミナ", st);
    EXPECT_EQ(caption.lineCount, 1);
    EXPECT_LT(caption.fontSize, 30);
    // ... while longer text wraps at its size.
    st.shrinkBeforeWrap = false;
    EXPECT_EQ(ja->Layout("スタミナ", st).lineCount, 2);
    EXPECT_EQ(ja->Layout("スタミナ", st).fontSize, 30);
    // Nothing fits even at the minimum: drawn at the minimum, overflowing.
    st.size = {4, 4};
    auto over = ja->Layout("スタミナ", st);
    EXPECT_EQ(over.fontSize, 15);
    EXPECT_EQ(over.glyphs.size(), 4u);
}

TEST(TextTest, Utf8DecodingReplacesBrokenBytes) {
    EXPECT_EQ(Font::DecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"),
              (std::vector<uint32_t>{'a', 0xE9, 0x4E2D, 0x1F600}));
    EXPECT_EQ(Font::DecodeUtf8("\xE4\xB8"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Font::DecodeUtf8("\xFFz"), (std::vector<uint32_t>{0xFFFD, 'z'}));
}

TEST(TextTest, FacesFollowTheLanguage) {
    EXPECT_EQ(Font::FaceForLanguage("JA_JP"), 0);
    EXPECT_EQ(Font::FaceForLanguage("ZH_CN"), 2);
    EXPECT_EQ(Font::FaceForLanguage("zh-Hans"), 2);
    EXPECT_EQ(Font::FaceForLanguage("ZH_TW"), 3);
    EXPECT_EQ(Font::FaceForLanguage("zh-Hant"), 3);
    EXPECT_EQ(Font::FaceForLanguage("EN_US"), 2);
}
