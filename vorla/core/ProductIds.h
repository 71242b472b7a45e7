#pragma once

namespace vorla
{
// Product ids of the maker's controllers, as they are passed around and compared.
enum PID_S : int
{
    PID_STELMPRO = 79,
    PID_STELMEX = 89,
    PID_STELMPRO_X = 94,
    PID_DRAVIN_3 = 101,
    PID_DRAVIN_4 = 102,
    PID_DRAVIN_5 = 103,
    PID_DRAVIN_6 = 104,
    PID_DRAVIN_S = 110,
    PID_DRAVIN_3S = 111,
    PID_DRAVIN_4S = 112,
    PID_DRAVIN_5S = 113,
    PID_DRAVIN_6S = 114,
    PID_ARVEX_M = 117,
    PID_ARVEX_X = 118,
    PID_DRAVIN_8 = 125,
    PID_DRAVIN_8S = 126,
    PID_STELMPRO_XS = 130,
    PID_DRAVIN_3S_VELTO = 133,
    PID_DRAVIN_4S_VELTO = 134,
    PID_DRAVIN_5S_VELTO = 135,
    PID_DRAVIN_6S_VELTO = 136,
    PID_DRAVIN_8S_VELTO = 137,
    PID_DRAVIN_3_QUIB = 141,
    PID_DRAVIN_4_QUIB = 142,
    PID_DRAVIN_5_QUIB = 143,
    PID_DRAVIN_6_QUIB = 144,
    PID_DRAVIN_8_QUIB = 145,
    PID_DRAVIN_3X = 147,
    PID_DRAVIN_4X = 148,
    PID_DRAVIN_5X = 149,
    PID_DRAVIN_6X = 150,
    PID_DRAVIN_8X = 151,
    PID_ARVEX_M_PLUS = 156,
    PID_ARVEX_X_PLUS = 161,
    PID_ARVEX_B_PLUS = 170,
    PID_STELMPRO_G2 = 176,
    PID_STELMEX_G2 = 177,
    PID_ARVEXQUIB = 179,
    PID_ARVEX_AIR = 186,
    PID_UNKNOWN = 2000
};

// The upgrade id: the product id that the device expects in its upgrade request.
int pid2Upgpid(int pid);
} // namespace vorla
