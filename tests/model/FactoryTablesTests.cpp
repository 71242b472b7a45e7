/*
 * Checks the fixed name tables and lists, and the per-mode value lookups built on them. The note,
 * CC and Pro Tools tables hold 128 entries each. The program and pitch tables are filled by
 * primeNameTables, which the lookup tests call first.
 */
#include "model/CtKind.h"
#include "model/FactoryTables.h"
#include "model/ValueLookups.h"

#include <gtest/gtest.h>

// Natural notes are padded with a leading space, so " C(-1)" and "C#(-1)" are the same width. Note
// 60 is C(4). A CC without a name reads "--".
TEST(FactoryTables, NoteAndControllerNames)
{
    EXPECT_EQ(Defa::note()[0], " C(-1)");
    EXPECT_EQ(Defa::note()[1], "C#(-1)");
    EXPECT_EQ(Defa::note()[60], " C(4)");
    EXPECT_EQ(Defa::note()[127], " G(9)");
    EXPECT_EQ(Defa::cc()[7], "Volume*(GM)");
    EXPECT_EQ(Defa::cc()[64], "Hold Pedal #1*(GM)");
    EXPECT_EQ(Defa::cc()[121], "Reset All Contorllers(GM)");
    EXPECT_EQ(Defa::cc()[3], "--");
    for (const auto* table : {&Defa::note(), &Defa::cc(), &Defa::protoolsControlNames()})
        EXPECT_EQ(table->size(), 128);
}

// Names run up to 118, "Bypass"; entry 119 is empty.
TEST(FactoryTables, ProToolsFunctionNames)
{
    const auto& names = Defa::protoolsControlNames();
    const std::pair<int, const char*> rows[] = {
        {0, "Vol.1"}, {8, "Vol.M?"},   {9, "Pan.1"},   {17, "Tape Tspt?"},     {19, "REC.1"},   {49, "SEL.7"},
        {51, "Mon1"}, {59, "Touch.1"}, {92, "Rewind"}, {116, "Plugin Assign"}, {118, "Bypass"}, {119, ""}};
    for (const auto& [index, text] : rows)
        EXPECT_EQ(names[index], text) << index;
}

TEST(FactoryTables, ProgramAndPitchNamesAreFilledAtStartUp)
{
    Defa::primeNameTables();
    EXPECT_EQ(Defa::prog().size(), 128);
    EXPECT_EQ(Defa::prog()[0], "--");
    EXPECT_EQ(Defa::pitch()[127], "--");
}

TEST(FactoryTables, AttributeListsAndModels)
{
    EXPECT_EQ(Defa::arrCurv().size(), 7);
    EXPECT_EQ(Defa::arrCurv()[6], "Curve 7");
    EXPECT_EQ(Defa::arrOcta().size(), 13);
    EXPECT_EQ(Defa::arrOcta()[4], "0");
    EXPECT_EQ(Defa::arrTran()[12], "+8");
    EXPECT_EQ(Defa::arrSus()[1], "by loosening");
    EXPECT_EQ(Defa::msgTypes()[3], "Pitch Bend");
    EXPECT_EQ(Defa::arrSerie()[4], "Dravin 8Quib");
    EXPECT_EQ(Defa::modIdForSel[11], 0);
}

// In mode 1 a knob offers all 128 values, selection 17 gives value 17, and 200 has no selection.
// In mode 5 a knob offers none and a button offers 50, the Pro Tools names up to SEL.7 at 49.
TEST(ValueLookups, ValueListsPerModeAndKind)
{
    Defa::primeNameTables();
    EXPECT_EQ(Defa::nSelsInFunc2(1, CtKind::jogWheel), 128);
    EXPECT_EQ(Defa::nSelsInFunc2(5, CtKind::jogWheel), 0);
    EXPECT_EQ(Defa::nSelsInFunc2(5, CtKind::button), 50);
    EXPECT_EQ(Defa::getName3(5, CtKind::button, 49, 11), "SEL.7");
    EXPECT_EQ(Defa::getValue2(1, CtKind::jogWheel, 17), 17);
    EXPECT_EQ(Defa::getValue2(1, CtKind::piano, 5), 0);
    EXPECT_EQ(Defa::selForval2(1, CtKind::jogWheel, 200), -1);
    EXPECT_EQ(Defa::selForval2(1, CtKind::jogWheel, 7), 7);
    EXPECT_EQ(Defa::selForval2(5, CtKind::jogWheel, 7), -1);
}

// The last argument is a type code. In mode 5, buttons and knobs name value 17 by Pro Tools
// function, while a pedal gives "Vol.1". In mode 1, value 7 reads as a CC name (11) or a note name
// (9). Codes 12 and 14 give "--", and code 10 and the piano kind give an empty name.
TEST(ValueLookups, NamesShownInTheValueBox)
{
    Defa::primeNameTables();
    EXPECT_EQ(Defa::getName3(5, CtKind::button, 17, 11), "Tape Tspt?");
    EXPECT_EQ(Defa::getName3(5, CtKind::jogWheel, 17, 11), "Tape Tspt?");
    EXPECT_EQ(Defa::getName3(5, CtKind::pedalAndWheel, 17, 11), "Vol.1");
    EXPECT_EQ(Defa::getName3(1, CtKind::jogWheel, 7, 11), "Volume*(GM)");
    EXPECT_EQ(Defa::getName3(1, CtKind::jogWheel, 7, 9), " G(-1)");
    EXPECT_EQ(Defa::getName3(1, CtKind::jogWheel, 7, 12), "--");
    EXPECT_EQ(Defa::getName3(1, CtKind::jogWheel, 7, 14), "--");
    EXPECT_EQ(Defa::getName3(1, CtKind::piano, 7, 11), "");
    EXPECT_EQ(Defa::getName3(1, CtKind::jogWheel, 7, 10), "") << "an unknown code names nothing";
}
