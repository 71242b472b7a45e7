#pragma once

// The five models of the edited product family have product ids 141 to 145; their model index
// (position in the model box) is the id minus 141.
inline bool isPidInRange(int pid)
{
    return pid >= 141 && pid <= 145;
}

// The model index of a product id; -1 outside the family.
inline int pid_conv2_isel(int pid)
{
    return isPidInRange(pid) ? pid - 141 : -1;
}
