/*
 * Builds the name tables the editor lists for values 0 to numValues - 1: note names, controller
 * names, Pro Tools control names and short option lists. Each table is a function-local static
 * built on first use. The program and pitch tables start filled with empty strings and show "--"
 * only after primeNameTables reassigns them.
 */
#include "model/FactoryTables.h"

namespace Defa
{
namespace
{
// numValues copies of one text, used for the blank and "--" tables.
juce::StringArray filled(const juce::String& text)
{
    juce::StringArray table;
    for (int i = 0; i < numValues; ++i)
        table.add(text);
    return table;
}

juce::StringArray& progTable()
{
    static juce::StringArray table = filled({});
    return table;
}

juce::StringArray& pitchTable()
{
    static juce::StringArray table = filled({});
    return table;
}

void addNumbered(juce::StringArray& table, const char* prefix, int count = 8)
{
    for (int i = 1; i <= count; ++i)
        table.add(prefix + juce::String(i));
}
} // namespace

// Selector positions 0 to 10 map to the same mode id; position 11 maps to 0.
const int modIdForSel[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};

const juce::StringArray& note()
{
    static const juce::StringArray table = []
    {
        static const char* const pitchClasses[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                   "F#", "G",  "G#", "A",  "A#", "B"};
        juce::StringArray t;
        for (int n = 0; n < numValues; ++n)
        {
            const juce::String pc(pitchClasses[n % 12]);
            // Note n is named by n mod 12 with octave n / 12 - 1. Note 60 gives " C(4)" and note 0
            // gives " C(-1)"; single-letter names get a leading space.
            t.add((pc.length() == 1 ? " " : "") + pc + "(" + juce::String(n / 12 - 1) + ")");
        }
        return t;
    }();
    return table;
}

const juce::StringArray& cc()
{
    static const juce::StringArray table = []
    {
        // Numbers without a name keep "--"; the list below overwrites the named ones by index.
        auto t = filled("--");
        const std::pair<int, const char*> names[] = {
            {0, "Bank MSB*(GS)"},
            {1, "Modulation(GM)"},
            {2, "Breath"},
            {4, "Foot Pedal"},
            {5, "Portamento Time(GM)"},
            {6, "Data Entry MSB(GM)"},
            {7, "Volume*(GM)"},
            {8, "Balance(GM)"},
            {10, "Pan(GM)"},
            {11, "Expression*(GM)"},
            {16, "Gp Control #1"},
            {17, "Gp Control #2"},
            {18, "Gp Control #3"},
            {19, "Gp Control #4"},
            {20, "Gp Control #5"},
            {21, "Gp Control #6"},
            {22, "Gp Control #7"},
            {23, "Gp Control #8"},
            {38, "Data Entry LSB"},
            {64, "Hold Pedal #1*(GM)"},
            {65, "Portamento(Gs)"},
            {66, "Sostenuto(Gs)"},
            {67, "Soft Pedal(Gs)"},
            {68, "Legato Pedal"},
            {69, "Hold Pedal #2"},
            {70, "Sound Variation"},
            {71, "Sound Timbre"},
            {72, "Sound Release Time"},
            {73, "Sound Attack Time"},
            {74, "Sound Brightness"},
            {75, "Sound Control #6"},
            {76, "Sound Control #7"},
            {77, "Sound Control #8"},
            {78, "Sound Control #9"},
            {79, "Sound Control #10"},
            {80, "GP Control #5"},
            {81, "GP Control #6"},
            {82, "GP Control #7"},
            {83, "GP Control #8"},
            {84, "Portamento Control(GS)"},
            {91, "Reverb Level(GS)"},
            {92, "Tremolo Depth"},
            {93, "Chorus Level(GS)"},
            {94, "Celeste Depth"},
            {95, "Phaser Depth"},
            {96, "Data Increment"},
            {97, "Data Decrement"},
            {98, "Non-RPN*Param LSB(GS)"},
            {99, "Non-RPN*Param MSB(GS)"},
            {100, "RPN*Parameter LSB(GM)"},
            {101, "RPN*Parameter MSB(GM)"},
            {120, "All Sound Off*(GS)"},
            {121, "Reset All Contorllers(GM)"},
            {122, "Local On/Off"},
            {123, "All Notes Off*(GM)"},
            {124, "Omni Mode Off"},
            {125, "Omni Mode On"},
            {126, "Mono Mode On"},
            {127, "Poly Mode On"},
        };
        for (const auto& [index, text] : names)
            t.set(index, text);
        return t;
    }();
    return table;
}

const juce::StringArray& prog()
{
    return progTable();
}

const juce::StringArray& pitch()
{
    return pitchTable();
}

const juce::StringArray& ncpp(int typeId)
{
    // Type ids follow CtType: 0 note, 1 cc, 2 program. Any other id, 3 included, gives the pitch
    // table.
    switch (typeId)
    {
    case 0:
        return note();
    case 1:
        return cc();
    case 2:
        return prog();
    default:
        return pitch();
    }
}

const juce::StringArray& protoolsControlNames()
{
    static const juce::StringArray table = []
    {
        // Positions follow from the counts appended: Vol.1 to Vol.8 at 0 to 7, "Vol.M?" at 8, Pan.
        // entries at 9 to 16, two entries at 17 and 18, REC.1 at 19, and the long list from 67 on.
        juce::StringArray t;
        addNumbered(t, "Vol.");
        t.add("Vol.M?");
        addNumbered(t, "Pan.");
        t.addArray({"Tape Tspt?", "(nil)"});
        addNumbered(t, "REC.");
        addNumbered(t, "SOLO.");
        addNumbered(t, "MUTE.");
        addNumbered(t, "SEL.");
        addNumbered(t, "Mon");
        addNumbered(t, "Touch.");
        t.addArray({"Ctrl",    "Shift",         "Alt",     "Undo",   "Cmd",    "Option", "Save",   "Mix?",
                    "Edit",    "Transpt",       "MemLock", "Send A", "Send B", "Send C", "Send D", "Send E",
                    "Pan",     "Input",         "Output",  "Down?",  "Left?",  "Zoom?",  "Right?", "Up?",
                    "Scrub?",  "Rewind",        "FastFwd", "Stop",   "Play",   "Record", "Loop",   "Punch",
                    "IN",      "OUT",           "Flip",    "1<",     "<<8",    ">1",     "8>>",    "Enter",
                    "Suspend", "?Latch",        "?Read",   "?Off",   "?Write", "?Touch", "?Trim",  "Assign",
                    "Cancel",  "Plugin Assign", "Compare", "Bypass"});
        // Padded with empty names up to numValues, so a value in that range always has an entry.
        while (t.size() < numValues)
            t.add({});
        return t;
    }();
    return table;
}

const juce::StringArray& arrCurv()
{
    static const juce::StringArray table{"Curve 1", "Curve 2", "Curve 3", "Curve 4",
                                         "Curve 5", "Curve 6", "Curve 7"};
    return table;
}

const juce::StringArray& arrOcta()
{
    // Thirteen entries from -4 to +8; index 4 is "0".
    static const juce::StringArray table{"-4", "-3", "-2", "-1", "0",  "+1", "+2",
                                         "+3", "+4", "+5", "+6", "+7", "+8"};
    return table;
}

const juce::StringArray& arrTran()
{
    // Transposition shows the same list as the octave, returning the very same static.
    return arrOcta();
}

const juce::StringArray& arrSus()
{
    static const juce::StringArray table{"by treading", "by loosening"};
    return table;
}

const juce::StringArray& msgTypes()
{
    static const juce::StringArray table{"Note", "CC", "Program", "Pitch Bend"};
    return table;
}

const juce::StringArray& arrSerie()
{
    static const juce::StringArray table{"Dravin 3Quib", "Dravin 4Quib", "Dravin 5Quib", "Dravin 6Quib",
                                         "Dravin 8Quib"};
    return table;
}

void primeNameTables()
{
    // Reassigns the same static objects, so references returned earlier by prog() and pitch() also
    // see the "--" entries.
    progTable() = filled("--");
    pitchTable() = filled("--");
}
} // namespace Defa
