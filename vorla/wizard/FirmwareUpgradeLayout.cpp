/*
 * Lays out the wizard in fixed pixels. The heading and progress bar sit on top, with a centred row
 * of step numbers and buttons under them. Below that comes one title-and-description row per step,
 * with the note placed after step 1, and the name button at the bottom. With the constructor's 514
 * px width, x0 = 257 - 240 = 17, so the five 90 px columns start 96 px apart and end at x 491.
 */
#include "vorla/wizard/FirmwareUpgradeComponent.h"

namespace vorla
{
namespace
{
constexpr int columnStep = 96;
constexpr int rowGap = 6;
} // namespace

void FirmwareUpgradeComponent::resized()
{
    const int width = getWidth();
    headingLabel.setBounds(0, 10, width, 20);
    progressBar.setBounds(40, 36, width - 80, 24);

    const int x0 = width / 2 - (5 * columnStep) / 2;
    const int y1 = progressBar.getBottom() + rowGap;
    for (size_t i = 0; i < stepButtons.size(); ++i)
    {
        const int x = x0 + columnStep * static_cast<int>(i);
        stepNumberLabels[i].setBounds(x, y1, 90, 20);
        stepButtons[i].setBounds(x, y1 + 26, 90, 20);
    }

    // Each row starts 6 px below the previous description, which is 50 px high. From y 130, the
    // sixth row starts at 410, and y ends at 466.
    const std::pair<juce::Label*, juce::Label*> rows[] = {
        {&stepTitleLabels[0], &stepDescriptionLabels[0]}, {&noteTitleLabel, &noteTextLabel},
        {&stepTitleLabels[1], &stepDescriptionLabels[1]}, {&stepTitleLabels[2], &stepDescriptionLabels[2]},
        {&stepTitleLabels[3], &stepDescriptionLabels[3]}, {&stepTitleLabels[4], &stepDescriptionLabels[4]}};

    int y = stepButtons[0].getBottom() + 18;
    for (const auto& [left, right] : rows)
    {
        left->setBounds(x0, y, 70, 20);
        // The description ends 20 px short of the right edge: 514 - 87 - 20 = 407 px wide,
        // starting at x 93.
        right->setBounds(x0 + 76, y, width - (x0 + 70) - 20, 50);
        y = right->getBottom() + rowGap;
    }

    // Two columns right of x0 and 20 px above the final y, over the bottom of the last description
    // row: with the numbers above, at x 209 and y 446.
    updateNameButton.setBounds(x0 + 192, y - 20, 90, 20);
    updateNameButton.setTooltip("Click here to update the displaying name of your device.");
}
} // namespace vorla
