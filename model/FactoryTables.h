#pragma once

#include <juce_core/juce_core.h>

// The constant text tables of the editor: value names, HUI function names, the short value lists of
// the attribute boxes and the model names. `prog` and `pitch` are empty until primeNameTables().
namespace Defa
{
constexpr int numValues = 128;

const juce::StringArray& note();
const juce::StringArray& cc();
const juce::StringArray& prog();
const juce::StringArray& pitch();

// The four value-name tables in type-id order: note, cc, prog, pitch.
const juce::StringArray& ncpp(int typeId);

// Pro Tools (HUI) functions by the value a control sends; entries 119 to 127 are empty.
const juce::StringArray& protoolsControlNames();

const juce::StringArray& arrCurv();
const juce::StringArray& arrOcta();
const juce::StringArray& arrTran();
const juce::StringArray& arrSus();
const juce::StringArray& msgTypes();

// The five models of the product family; entry i has product id 141 + i.
const juce::StringArray& arrSerie();

// Position in the mode box to mode id.
extern const int modIdForSel[12];

// Fills every entry of `prog` and `pitch` with "--"; done once at start-up.
void primeNameTables();
} // namespace Defa
