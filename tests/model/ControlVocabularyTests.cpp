/*
 * Checks the small vocabulary types: modes, kinds and message types parsed from and named by
 * slugs, the kind, record index and aid of each control id, and type codes and nibble helpers.
 * Unknown input falls back to a fixed value rather than failing.
 */
#include "model/ControlIds.h"
#include "model/CtKind.h"
#include "model/CtMode.h"
#include "model/CtType.h"
#include "model/MessageTypes.h"

#include <gtest/gtest.h>

// Slugs are trimmed but matched case for case. " Logic " parses to 2, while "logic", empty text
// and the default constructor all give mode 1.
TEST(CtMode, ParsesSlugsAfterTrimmingAndExactly)
{
    EXPECT_EQ(CtMode(juce::String(" Logic ")).getType(), 2);
    EXPECT_EQ(CtMode(juce::String("logic")).getType(), 1);
    EXPECT_EQ(CtMode(juce::String()).getType(), 1);
    EXPECT_EQ(CtMode(juce::String("Pro Tools")).getType(), 5);
    EXPECT_EQ(CtMode(juce::String("Bitwig")).getType(), 10);
    EXPECT_EQ(CtMode().getType(), 1);
}

// For each id below numModes, the slug round-trips and the index is id + 1. Id 5 alone is HUI, and
// every other id, even 11 or -1, counts as Mack. Those two also have an empty name and slug.
TEST(CtMode, NamesSlugsProtocolAndIndexOfEveryMode)
{
    const juce::StringArray names{"Nuendo (MCP)",       "Cubase (MCP)",       "Logic Pro (MCP)",
                                  "Samplitude (MCP)",   "Ableton Live (MCP)", "Pro Tools (HUI)",
                                  "User Defined (MCP)", "Reaper (MCP)",       "Studio One (MCP)",
                                  "Reason (MCP)",       "Bitwig (MCP)"};
    for (int id = 0; id < CtMode::numModes; ++id)
    {
        const CtMode mode(id);
        EXPECT_EQ(mode.getName(), names[id]);
        EXPECT_EQ(CtMode(mode.getSlug()).getType(), id) << "slug round trip of " << id;
        EXPECT_EQ(mode.getIndex(), id + 1);
        EXPECT_EQ(mode.isHUI(), id == 5);
        EXPECT_EQ(mode.isMack(), id != 5);
    }
    EXPECT_TRUE(CtMode(11).isMack());
    EXPECT_TRUE(CtMode(-1).isMack());
    EXPECT_TRUE(CtMode(11).getName().isEmpty());
    EXPECT_TRUE(CtMode(11).getSlug().isEmpty());
    EXPECT_TRUE(isUsdf(CtMode(6)));
    EXPECT_FALSE(isUsdf(CtMode(5)));
}

// A default kind is 3. "Piano" with a capital parses to 2, the same as "slider", not piano's 0.
// "PITCH" gives type 0, the same as a default type.
TEST(CtKindAndType, ParseSlugsCaseSensitively)
{
    EXPECT_EQ(CtKind().getType(), 3);
    EXPECT_EQ(CtKind(juce::String("piano")).getType(), 0);
    EXPECT_EQ(CtKind(juce::String("Piano")).getType(), 2);
    EXPECT_EQ(CtKind(juce::String("pedal-and-wheel")).getType(), 1);
    EXPECT_EQ(CtKind(juce::String("fader")).getType(), 4);
    EXPECT_EQ(CtKind(juce::String("slider")).getType(), 2);

    EXPECT_EQ(CtType().getType(), 0);
    EXPECT_EQ(CtType(juce::String("pitch")).getType(), 3);
    EXPECT_EQ(CtType(juce::String("PITCH")).getType(), 0);
    EXPECT_EQ(CtType(juce::String("program")).getSlug(), "program");
    EXPECT_TRUE(CtType(7).getSlug().isEmpty());
}

// Ids 0, 8 and 22 have no kind (-1). Id 21 has kind 4 but no record index. For ids 2 to 5 the
// index is cid - 1 and the aid is cid - 2, so 3 gives 2 and 1. mappCid2Ind and mappCid2Aid agree
// on every row.
TEST(ControlIds, KindIndexAndRecordIndexOfEveryId)
{
    struct Row
    {
        int cid, kind, index, aid;
    };
    const Row rows[] = {{0, -1, -1, 0}, {1, 0, 0, 0},   {2, 1, 1, 0},   {3, 1, 2, 1},   {4, 1, 3, 2},
                        {5, 1, 4, 3},   {6, 3, 5, 0},   {7, 3, 6, 1},   {8, -1, -1, 0}, {19, 2, 18, 0},
                        {20, 2, 19, 0}, {21, 4, -1, 0}, {22, -1, -1, 0}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(Defa::kindForCid(row.cid), row.kind) << row.cid;
        EXPECT_EQ(Defa::indexForId(row.cid), row.index) << row.cid;
        EXPECT_EQ(mappCid2Ind(row.cid), row.aid) << row.cid;
        EXPECT_EQ(mappCid2Aid(row.cid), row.aid) << row.cid;
    }
    EXPECT_TRUE(controlIsButton(1));
    EXPECT_EQ(cid2aid(8), 0);
    EXPECT_EQ(cid2aid(20), 0) << "ids beyond the table read no memory outside it";
}

// Codes 9, 11, 12 and 14 map to selections 0 to 3 and back. For code 10, selForMsgType gives -1
// and the slug is empty, while ty2sel gives 9.
TEST(MessageTypes, CodesAndTheirConversions)
{
    const int codes[] = {9, 11, 12, 14};
    const char* slugs[] = {"note", "cc", "program", "pitch"};
    for (int typeId = 0; typeId < 4; ++typeId)
    {
        EXPECT_EQ(Defa::getMstyForSel(typeId), codes[typeId]);
        EXPECT_EQ(Defa::selForMsgType(codes[typeId]), typeId);
        EXPECT_EQ(Defa::getMstyStr(codes[typeId]), slugs[typeId]);
        EXPECT_EQ(ty2sel(codes[typeId]), typeId);
    }
    EXPECT_EQ(Defa::selForMsgType(10), -1);
    EXPECT_TRUE(Defa::getMstyStr(10).isEmpty());
    EXPECT_EQ(ty2sel(10), 9);

    // 0xB7 splits into 11 and 7. getLo4 gives 15 for 0x9F, a negative value where char is signed.
    int hi = 0, lo = 0;
    splitValue(0xB7, hi, lo);
    EXPECT_EQ(hi, 11);
    EXPECT_EQ(lo, 7);
    EXPECT_EQ(getLo4(static_cast<char>(0x9F)), 15);
}
