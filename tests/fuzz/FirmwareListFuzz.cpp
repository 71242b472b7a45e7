// What the firmware catalogue does with the list's body, without the network. Input: two bytes of
// product id, then the body.
#include "tests/fuzz/FuzzSupport.h"
#include "vorla/core/FirmwareList.h"
#include "vorla/core/FirmwareListBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    if (size < 2)
        return 0;

    const int pid = data[0] | (data[1] << 8);
    juce::ValueTree list(vorla::FirmwareList::type);
    const auto result = vorla::firmwaresFromListBody(pid, FuzzSupport::blockOf(data + 2, size - 2), list);

    static const juce::StringArray failures{"Error connecting to server", "Could not read server response",
                                            "No firmware matches in the server, please try again manually!"};
    if (result.failed() && !failures.contains(result.getErrorMessage()))
        FuzzSupport::fail("a list body failed with a message of its own: " + result.getErrorMessage());
    if (result.failed() && result.getErrorMessage() != failures[2] &&
        !(list.hasType(vorla::FirmwareList::type) && list.getNumChildren() == 0))
        FuzzSupport::fail("a refused list body changed the caller's tree");
    if (result.wasOk() && list.getNumChildren() == 0)
        FuzzSupport::fail("a list with no entry for the product was accepted");
    for (const auto& entry : list)
        if (static_cast<int>(entry[vorla::FirmwareList::pid]) != pid)
            FuzzSupport::fail("an entry of another product was kept");
    return 0;
}
