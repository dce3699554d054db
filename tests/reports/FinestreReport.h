#pragma once

#include "reports/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/SessioneDbTest.h"

// A company database opened as the session's, for the report windows that work on it.
class FinestreReport : public SessioneDbTest
{
protected:
    FinestreReport()
        : SessioneDbTest(RegistraFinestreReports)
    {}
};
