/*
 * Builds the model picker: an explanation label, a combo box listing the models, and Select and
 * Cancel buttons. The shared picker layout places the box and buttons, and the label fills the
 * space above the box. The buttons end the enclosing dialog window, and the caller then reads the
 * choice through getSelectedProductId.
 */
#include "vorla/wizard/ModelSelectComponent.h"

#include "device/ModelRange.h"
#include "vorla/core/Product.h"
#include "vorla/wizard/PickerLayout.h"

namespace vorla
{
const juce::String ModelSelectComponent::explanation =
    "In firmware upgrade mode your device does not tell its model. Choose the model written on it:";

ModelSelectComponent::ModelSelectComponent(int preselectedPid) : juce::Component("ModelSelectComponent")
{
    explanationLabel.setText(explanation, juce::dontSendNotification);
    explanationLabel.setJustificationType(juce::Justification::topLeft);
    explanationLabel.setColour(juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible(explanationLabel);
    addAndMakeVisible(selectButton);
    addAndMakeVisible(cancelButton);
    modelBox.setTitle("Device model");
    addAndMakeVisible(modelBox);

    // Each item's id is its product id, so the box's selected id is the chosen model's id. The
    // loop relies on the ids from first to last being consecutive.
    for (int pid = PID_DRAVIN_3_QUIB; pid <= PID_DRAVIN_8_QUIB; ++pid)
        modelBox.addItem(Product::getName(static_cast<Product::PID>(pid)), pid);
    // An id outside the range, such as an unknown device, falls back to the first model rather
    // than leaving nothing selected.
    modelBox.setSelectedId(isPidInRange(preselectedPid) ? preselectedPid : PID_DRAVIN_3_QUIB,
                           juce::dontSendNotification);

    selectButton.addListener(this);
    cancelButton.addListener(this);
    setSize(300, 200);
}

void ModelSelectComponent::resized()
{
    layOutPicker(*this, modelBox, selectButton, cancelButton);
    // The label takes whatever is above the box. At 300 by 200 the box sits at y 76 (100 - 24), so
    // the label is 60 high and ends 8 pixels above it.
    explanationLabel.setBounds(8, 8, getWidth() - 16, modelBox.getY() - 16);
}

void ModelSelectComponent::buttonClicked(juce::Button* button)
{
    // Without a dialog ancestor, clicks do nothing.
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();
    if (dialog == nullptr)
        return;
    if (button == &cancelButton)
        dialog->closeButtonPressed();
    else if (button == &selectButton)
        dialog->exitModalState(1);
}
} // namespace vorla
