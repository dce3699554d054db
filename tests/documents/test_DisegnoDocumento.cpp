#include "documents/DisegnoDocumento.h"

#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <gtest/gtest.h>

// The layout draws at zero margins, and the print object gets its own margins back for whatever prints next.
TEST(DisegnoDocumento, SenzaMarginiDisegnaAZeroERimetteIMargini)
{
    clsVelograf v;
    SuperficieStampa &s = v.OggettoPrinter;
    s.margineSinistro = 110;
    s.margineSuperiore = 220;
    s.margineDestro = 330;
    s.margineInferiore = 440;
    double durante = -1;
    const int pagine = DisegnoDocumento::senzaMargini(v, [&] {
        durante = s.margineSinistro + s.margineSuperiore + s.margineDestro + s.margineInferiore;
        return 3;
    });
    EXPECT_EQ(pagine, 3);
    EXPECT_EQ(durante, 0);
    EXPECT_EQ(s.margineSinistro, 110);
    EXPECT_EQ(s.margineSuperiore, 220);
    EXPECT_EQ(s.margineDestro, 330);
    EXPECT_EQ(s.margineInferiore, 440);
}
