/*
 * Tests applySkinInfo. It checks the name, author, e-mail and description in that order and writes
 * them into the header's fixed-size text fields. On success it also stamps the date, advances the
 * revision and leaves a signature that verifySignature accepts. The first failing field returns
 * its message and stops, leaving the revision unstamped. Other cases cover the e-mail pattern, the
 * rule that lets an empty e-mail pass, and storeSkinInfoTexts, which stores texts without checks
 * or stamp.
 */
#include "SkinInfo.h"

#include <gtest/gtest.h>

#include "SkinDate.h"
#include "SkinSignature.h"
#include "TextCodec.h"

namespace tandel {
namespace {

// Fields are given in the order name, author, e-mail, description.
SkinInfoFields validFields() {
    return {u"水墨", u"李白", u"libai@tang.com", u"山水"};
}

TEST(SkinInfo, AppliesAndStampsTheHeader) {
    SkinFileHeader header{};
    header.revision = 1;
    ASSERT_EQ(applySkinInfo(header, validFields()), "");
    EXPECT_EQ(fixedText(header.name), u"水墨");
    EXPECT_EQ(fixedText(header.email), u"libai@tang.com");
    EXPECT_EQ(fixedText(header.description), u"山水");
    EXPECT_EQ(utf16ToUtf8(fixedText(header.date)), makeDateString());
    EXPECT_EQ(header.revision, 2);
    EXPECT_TRUE(verifySignature(header));
}

TEST(SkinInfo, RevisionRunsFrom1To256) {
    struct Case {
        std::uint16_t before, after;
    };
    // A revision advances as (before mod 256) + 1. For example, 256 becomes 0 + 1 = 1, and 261
    // becomes 5 + 1 = 6.
    const Case cases[] = {{0, 1}, {1, 2}, {255, 256}, {256, 1}, {261, 6}};
    for (const Case& c : cases) {
        SkinFileHeader header{};
        header.revision = c.before;
        ASSERT_EQ(applySkinInfo(header, validFields()), "");
        EXPECT_EQ(header.revision, c.after) << c.before;
    }
}

TEST(SkinInfo, RefusesFieldsInOrderWithTheirMessages) {
    struct Case {
        const char* what;
        SkinInfoFields fields;
        const char* message;
    };
    // 32 characters is one more than the 31 a name, author or e-mail may hold.
    const std::u16string longText(32, u'长');
    // Cases follow the check order. The first case has both name and author empty, yet it gets the
    // name's message.
    const Case cases[] = {
        {"empty name and author", {u"", u"", u"a@b.com", u""}, "皮肤名字不能为空，请重新填写。"},
        {"long name",
         {longText, u"李", u"a@b.com", u""},
         "皮肤名字长度不能超过31个字符，请重新填写。"},
        {"empty author", {u"名", u"", u"a@b.com", u""}, "作者名字不能为空，请重新填写。"},
        {"long author",
         {u"名", longText, u"a@b.com", u""},
         "作者名字长度不能超过31个字符，请重新填写。"},
        {"empty e-mail", {u"名", u"李", u"", u""}, "邮箱不能为空，请重新填写。"},
        {"32-character e-mail",
         {u"名", u"李", u"abcdefghijklmnopqrstuvwx@abc.com", u""},
         "邮箱不能长度不能超过31个字符，请重新填写。"},
        {"bad e-mail", {u"名", u"李", u"a b@c.com", u""}, "邮箱内容格式不正确，请重新填写。"},
        {"long description",
         {u"名", u"李", u"a@b.com", std::u16string(128, u'说')},
         "说明最大长度不超过127个文字，请重新填写。"},
        {"line breaks count twice",
         {u"名", u"李", u"a@b.com", std::u16string(64, u'\n')},
         "说明最大长度不超过127个文字，请重新填写。"},
    };
    for (const Case& c : cases) {
        SkinFileHeader header{};
        EXPECT_EQ(applySkinInfo(header, c.fields), c.message) << c.what;
        // A refused field leaves the revision at 0, which shows no stamp happened.
        EXPECT_EQ(header.revision, 0) << c.what;  // nothing stamped
    }
}

TEST(SkinInfo, StopsAtTheFirstFailureKeepingEarlierFields) {
    SkinFileHeader header{};
    setFixedText(header.author, u"旧");
    ASSERT_NE(applySkinInfo(header, {u"新名", u"", u"a@b.com", u""}), "");
    // The name is written before the author check fails, and the author keeps its old text.
    EXPECT_EQ(fixedText(header.name), u"新名");
    EXPECT_EQ(fixedText(header.author), u"旧");
}

TEST(SkinInfo, EmailPatternMatchesTheWholeText) {
    struct Case {
        const char* address;
        bool accepted;
    };
    // The pattern must cover the whole text, so a trailing space fails. An uppercase domain letter
    // fails, and so do a four-letter or one-letter last part, while co and com.cn pass.
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvw@abc.com", true},  // 31 characters
        {"a.b-c_d@host.com", true},
        {"user@mail.com.cn", true},
        {"user@mail.co", true},
        {"user@mail.comx", false},
        {"user@Mail.com", false},
        {"user @mail.com", false},
        {"user@mail.com ", false},
        {"usermail.com", false},
        {"user@mail.c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isAcceptedEmail(c.address), c.accepted) << c.address;
    }
    SkinFileHeader header{};
    // A 31-character address also passes the length check in applySkinInfo.
    EXPECT_EQ(applySkinInfo(header, {u"名", u"李", u"abcdefghijklmnopqrstuvw@abc.com", u""}), "");
}

TEST(SkinInfo, DescriptionOf127CharactersIsAccepted) {
    SkinFileHeader header{};
    EXPECT_EQ(applySkinInfo(header, {u"名", u"李", u"a@b.com", std::u16string(127, u'说')}), "");
    EXPECT_EQ(fixedText(header.description).size(), 127u);
    // withCrLf turns each lone line feed into a carriage return and line feed, and leaves existing
    // pairs alone.
    EXPECT_EQ(withCrLf(u"a\nb\r\nc"), u"a\r\nb\r\nc");
}

TEST(SkinInfo, EmailMayBeLeftOutWhenOptional) {
    SkinFileHeader header{};
    EXPECT_EQ(applySkinInfo(header, {u"名", u"李", u"", u""}, EmailRule::OptionalWhenEmpty), "");
    // Under OptionalWhenEmpty, only an empty e-mail skips the check; a non-empty one must still
    // match.
    EXPECT_EQ(applySkinInfo(header, {u"名", u"李", u"bad", u""}, EmailRule::OptionalWhenEmpty),
              "邮箱内容格式不正确，请重新填写。");
}

TEST(SkinInfo, TextsAreStoredAsTypedWithoutChecksOrStamp) {
    SkinFileHeader header{};
    header.revision = 7;
    // None of these texts would pass applySkinInfo, but they are stored anyway. The date stays
    // empty, the revision keeps 7, the signature is not written, and only the line-break
    // conversion applies.
    storeSkinInfoTexts(header, {u"", u"李", u"not a mail", u"a\nb"});
    EXPECT_EQ(fixedText(header.name), u"");
    EXPECT_EQ(fixedText(header.author), u"李");
    EXPECT_EQ(fixedText(header.email), u"not a mail");
    EXPECT_EQ(fixedText(header.description), u"a\r\nb");
    EXPECT_EQ(fixedText(header.date), u"");
    EXPECT_EQ(header.revision, 7);
    EXPECT_EQ(header.signature[0], 0);
    // What does not fit is cut at the field's end.
    storeSkinInfoTexts(header, {std::u16string(40, u'名'), u"", u"", u""});
    // A 40-character name keeps its first 31 characters.
    EXPECT_EQ(fixedText(header.name), std::u16string(31, u'名'));
}

}  // namespace
}  // namespace tandel
