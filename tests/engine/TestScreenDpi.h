// A screen DPI that engine tests choose: install testScreenDpi as the screen's DPI source, set
// gTestScreenDpi, refresh, and put 96 back afterwards.
#pragma once

namespace tandel::testing {

inline int gTestScreenDpi = 96;

inline int testScreenDpi() {
    return gTestScreenDpi;
}

}  // namespace tandel::testing
