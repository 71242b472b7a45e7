/*
 * Maps product ids to display names, port names to products, and firmware file names to the
 * products they fit. A port name is lower-cased, trimmed and tested against wildcard patterns in
 * table order, and the first match wins. A file name is tested by a per-pid switch, then by groups
 * of pids, and a pid that no rule covers accepts any name. pid2Upgpid folds related pids onto the
 * one id they share for upgrades.
 */
#include "vorla/core/Product.h"

namespace vorla
{
namespace
{
struct NamedProduct
{
    int pid;
    const char* name;
};

// getName searches this table linearly; a pid that is not listed reads as "Unknown".
constexpr NamedProduct productNames[] = {
    {79, "StelmPro"},
    {89, "StelmEx"},
    {94, "StelmPro X"},
    {101, "Dravin 3"},
    {102, "Dravin 4"},
    {103, "Dravin 5"},
    {104, "Dravin 6"},
    {110, "Dravin S"},
    {111, "Dravin 3S"},
    {112, "Dravin 4S"},
    {113, "Dravin 5S"},
    {114, "Dravin 6S"},
    {117, "Arvex M"},
    {118, "Arvex X"},
    {125, "Dravin 8"},
    {126, "Dravin 8S"},
    {130, "StelmPro XS"},
    {133, "Dravin 3S (Velto III)"},
    {134, "Dravin 4S (Velto III)"},
    {135, "Dravin 5S (Velto III)"},
    {136, "Dravin 6S (Velto III)"},
    {137, "Dravin 8S (Velto III)"},
    {141, "Dravin 3 Quib"},
    {142, "Dravin 4 Quib"},
    {143, "Dravin 5 Quib"},
    {144, "Dravin 6 Quib"},
    {145, "Dravin 8 Quib"},
    {147, "Dravin 3X"},
    {148, "Dravin 4X"},
    {149, "Dravin 5X"},
    {150, "Dravin 6X"},
    {151, "Dravin 8X"},
    {156, "Arvex M+"},
    {161, "Arvex X+"},
    {170, "Arvex B+"},
    {176, "StelmPro G2"},
    {177, "StelmEx G2"},
    {179, "ArvexQuib"},
    {186, "Arvex Air"},
};

struct PortPattern
{
    const char* pattern;
    int pid;
};

// Tested in this order: longer, more specific names come before the names they contain.
constexpr PortPattern portPatterns[] = {
    {"*stelm pro xs*", 130},  {"*stelm pro x*", 94},
    {"*stelm?pro?g2*", 176},  {"*stelm?ex*g2*", 177},
    {"*stelm pro*", 79},      {"*stelm ex*", 89},
    {"*arvex?m+*", 156},      {"*arvex?m*", 117},
    {"*arvex?x+*", 161},      {"*arvex?x*", 118},
    {"*arvex?b+*", 170},      {"*arvex?air*", 186},
    {"*arvexquib*", 179},     {"*dravin?3x*", 147},
    {"*dravin?4x*", 148},     {"*dravin?5x*", 149},
    {"*dravin?6x*", 150},     {"*dravin?8x*", 151},
    {"*dravin?3s?vst*", 133}, {"*dravin?3s?(qz?iii)*", 133},
    {"*dravin?4s?vst*", 134}, {"*dravin?4s?(qz?iii)*", 134},
    {"*dravin?5s?vst*", 135}, {"*dravin?5s?(qz?iii)*", 135},
    {"*dravin?6s?vst*", 136}, {"*dravin?6s?(qz?iii)*", 136},
    {"*dravin?8s?vst*", 137}, {"*dravin?8s?(qz?iii)*", 137},
    {"*dravin?3s*", 111},     {"*dravin?4s*", 112},
    {"*dravin?5s*", 113},     {"*dravin?6s*", 114},
    {"*dravin?8s*", 126},     {"*dravin?3?quib*", 141},
    {"*dravin?4?quib*", 142}, {"*dravin?5?quib*", 143},
    {"*dravin?6?quib*", 144}, {"*dravin?8?quib*", 145},
    {"*drav?in?3*", 101},     {"*drav?in?4*", 102},
    {"*drav?in?5*", 103},     {"*drav?in?6*", 104},
    {"*drav?in?8*", 125},
};

bool matches(const juce::String& text, const char* pattern)
{
    // The second argument makes the match ignore case. In a pattern, * stands for any run of
    // characters and ? for exactly one, so a ? can match a space, an underscore or a hyphen.
    return text.matchesWildcard(pattern, true);
}

bool isOneOf(int pid, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), pid) != ids.end();
}
} // namespace

int pid2Upgpid(int pid)
{
    // For example, pids 112 and 126 both give 110. A pid outside the three groups maps to itself.
    if (pid == 126 || (pid >= 110 && pid <= 114))
        return 110;
    if (pid == 176 || pid == 177)
        return 176;
    if (pid == 79 || pid == 89)
        return 79;
    return pid;
}

juce::String Product::getName(PID id)
{
    for (const auto& product : productNames)
        if (product.pid == static_cast<int>(id))
            return product.name;
    return "Unknown";
}

Product Product::fromDeviceName(const juce::String& portName)
{
    const auto name = portName.toLowerCase().trim();
    for (const auto& entry : portPatterns)
        if (matches(name, entry.pattern))
            return Product(entry.pid);
    // No pattern matched, so a default-constructed Product is returned.
    return {};
}

bool Product::isValidFirmwareName(int pid, const juce::String& fileNameWithoutExtension)
{
    const auto name = fileNameWithoutExtension.toLowerCase().trim();
    // A name counts as a Velto name under either of two spellings. This decides which of the two
    // pid groups below the file fits.
    const auto isVeltoName = matches(name, "*dravin??s?vst?*") || matches(name, "*dravin??s?velto?iii?*");

    switch (static_cast<unsigned>(pid))
    {
    // Each case requires its product's name fragment, joined by underscores. Pids 79 and 89 share
    // one rule, and so do 176 and 177.
    case 79:
    case 89:
        return matches(name, "*stelm_pro_ex_*");
    case 94:
        return matches(name, "*stelm_pro_x_*");
    case 130:
        return matches(name, "*stelm_pro_xs_*");
    case 176:
    case 177:
        return matches(name, "*stelmprog2_stelmexg2_*");
    case 117:
        return matches(name, "*arvex_m_*");
    case 118:
        return matches(name, "*arvex_x_*");
    case 156:
        return matches(name, "*arvex_m+_*");
    case 161:
        return matches(name, "*arvex_x+_*");
    case 179:
        return matches(name, "*arvex_quib_*");
    case 186:
        return matches(name, "*arvex_air_*");
    default:
        break;
    }

    if (isOneOf(pid, {110, 111, 112, 113, 114, 126}))
        return !isVeltoName && matches(name, "*dravin??s?*");
    if (isOneOf(pid, {133, 134, 135, 136, 137}))
        return isVeltoName;
    // The name must contain "dravin_" and, somewhere after it, "x_".
    if (isOneOf(pid, {147, 148, 149, 150, 151}))
        return matches(name, "*dravin_*x_*");
    // Any other pid, including one that has no name rule, accepts every file name.
    return true;
}
} // namespace vorla
