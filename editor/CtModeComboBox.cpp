/*
 * Offers the control modes with non-empty names as items "n) name" with id n. Reading a selection
 * maps its index through Defa::modIdForSel.
 */
#include "editor/CtModeComboBox.h"

#include "device/Orbek.h"
#include "model/FactoryTables.h"

CtModeComboBox::CtModeComboBox()
{
    for (int i = 0; i < numOfferedModes; ++i)
    {
        const auto name = CtMode(i).getName();
        if (name.isNotEmpty())
            addItem(juce::String(i + 1) + ") " + name, i + 1);
    }

    showCurrentMode();
}

void CtModeComboBox::showCurrentMode()
{
    // The current mode's type is used directly as the item index.
    setSelectedItemIndex(Orbek::getInstance()->getCurrentCtMode().getType(), juce::dontSendNotification);
}

CtMode CtModeComboBox::getSelectedMode() const
{
    const auto index = getSelectedItemIndex();
    // With nothing selected, the device manager's current mode is returned.
    if (index < 0)
        return Orbek::getInstance()->getCurrentCtMode();
    return CtMode(Defa::modIdForSel[index]);
}
