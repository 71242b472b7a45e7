/*
 * Checks the product catalogue in `vorla::Product` and the related upgrade-id lookup. One table of
 * cases maps device port names to pids. Others cover names and validity, the upgrade id of each
 * pid, and the rule that decides whether a firmware file name suits a product. An unrecognised
 * product becomes 2000.
 */
#include "vorla/core/Product.h"

#include <gtest/gtest.h>

using vorla::Product;

TEST(ProductCatalogue, RecognisesProductsFromPortNames)
{
    // Matching ignores case and surrounding spaces, but inner spacing matters: "StelmPro XS" and
    // "Arvex Quib" are unknown, yet "ArvexQuib" is known. Trailing words such as " MIDI 1" still
    // match. "Drav in", "Drav-in" and "Drav_in" are all accepted, while "Dravin 3" alone is not.
    const std::pair<const char*, int> rows[] = {
        {"Stelm Pro XS", 130},
        {" STELM PRO XS ", 130},
        {"Stelm Pro X", 94},
        {"Stelm Pro", 79},
        {"Stelm Ex", 89},
        {"Stelm Pro G2", 176},
        {"Stelm Ex G2", 177},
        {"StelmPro XS", 2000},
        {"Arvex M+", 156},
        {"Arvex M", 117},
        {"Arvex X+", 161},
        {"Arvex X", 118},
        {"Arvex B+", 170},
        {"Arvex Air", 186},
        {"ArvexQuib", 179},
        {"Arvex Quib", 2000},
        {"Dravin 3X", 147},
        {"Dravin 4X", 148},
        {"Dravin 5X", 149},
        {"Dravin 6X", 150},
        {"Dravin 8X", 151},
        {"Dravin 3S VST", 133},
        {"Dravin 4S (QZ III)", 134},
        {"Dravin 5S VST", 135},
        {"Dravin 6S (qz iii)", 136},
        {"Dravin 8S VST", 137},
        {"Dravin 3S", 111},
        {"Dravin 4S", 112},
        {"Dravin 5S", 113},
        {"Dravin 6S", 114},
        {"Dravin 8S", 126},
        {"Dravin 3 Quib", 141},
        {"Dravin 4 Quib", 142},
        {"Dravin 5 Quib", 143},
        {"DRAVIN 6 QUIB MIDI 1", 144},
        {"Dravin 8 Quib", 145},
        {"Drav in 3", 101},
        {"Drav-in 4", 102},
        {"Drav_in 5", 103},
        {"Drav in 6", 104},
        {"Drav in 8", 125},
        {"Dravin 3", 2000},
        {"", 2000},
        {"Other Synth", 2000},
    };
    for (const auto& [name, pid] : rows)
        EXPECT_EQ(static_cast<int>(Product::fromDeviceName(name)), pid) << "'" << name << "'";

    EXPECT_TRUE(Product::fromDeviceName("Other Synth").isUnknown());
    // An empty port name is the unknown product, and its name is "Unknown".
    EXPECT_EQ(Product::fromDeviceName("").getName(), "Unknown");
}

TEST(ProductCatalogue, NamesAndValidity)
{
    EXPECT_EQ(Product(141).getName(), "Dravin 3 Quib");
    // The name returned for a pid can differ from the port name that maps to it: "Dravin 8S VST"
    // gives 137.
    EXPECT_EQ(Product(137).getName(), "Dravin 8S (Velto III)");
    EXPECT_EQ(Product::getName(Product::PID(100)), "Unknown");

    // A pid missing from the catalogue is still valid, and its number is kept. Only the
    // default-constructed product, 2000, is invalid.
    const Product unlisted(100);
    EXPECT_TRUE(unlisted.isValid());
    EXPECT_EQ(static_cast<int>(static_cast<Product::PID>(unlisted)), 100);
    EXPECT_FALSE(Product().isValid());
    EXPECT_TRUE(Product().isUnknown());
    EXPECT_EQ(static_cast<int>(Product()), 2000);

    Product copy;
    copy = Product(145);
    EXPECT_EQ(copy.getName(), "Dravin 8 Quib");
}

TEST(ProductCatalogue, UpgradeIds)
{
    // Some pids share an upgrade id, such as 111, 114 and 126 with 110, 177 with 176, and 89 with
    // 79. The others map to themselves, 2000 included.
    const std::pair<int, int> rows[] = {{110, 110}, {111, 110}, {114, 110}, {126, 110},
                                        {176, 176}, {177, 176}, {79, 79},   {89, 79},
                                        {94, 94},   {141, 141}, {125, 125}, {2000, 2000}};
    for (const auto& [pid, upgrade] : rows)
        EXPECT_EQ(vorla::pid2Upgpid(pid), upgrade) << pid;
}

TEST(ProductCatalogue, FirmwareFileNameRule)
{
    struct Row
    {
        int pid;
        const char* name;
        bool accepted;
    };
    // Pid 112 rejects a "vst" name and 134 requires one. Pids 141 and 2000 accept any name. Case
    // and surrounding spaces are ignored, as with 130.
    const Row rows[] = {
        {112, "dravin_4s_vst_1.2", false},
        {112, "dravin_4s_1.2", true},
        {134, "dravin_4s_vst_1.2", true},
        {134, "dravin_4s_1.2", false},
        {134, "Dravin_4S_Velto_III_2.0", true},
        {126, "dravin_8s_3", true},
        {141, "anything at all", true},
        {2000, "x", true},
        {79, "stelm_pro_ex_1.0", true},
        {89, "stelm_pro_x_1.0", false},
        {94, "stelm_pro_x_1.0", true},
        {130, "  STELM_PRO_XS_7 ", true},
        {176, "stelmprog2_stelmexg2_1", true},
        {177, "stelmpro_g2_1", false},
        {156, "arvex_m+_1", true},
        {117, "arvex_m+_1", false},
        {179, "arvex_quib_2", true},
        {186, "arvex_air_2", true},
        {149, "dravin_5x_1.1", true},
        {149, "dravin5x_1.1", false},
        {161, "arvex_x+_1", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Product::isValidFirmwareName(row.pid, row.name), row.accepted)
            << row.pid << " '" << row.name << "'";
}
