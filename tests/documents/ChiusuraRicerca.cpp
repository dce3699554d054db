// The lookup keeps its connection open between lookups and the program closes it when it quits;
// a test run closes it when the run ends, while the database layer still stands (a connection
// left to the exit handlers would be closed after that layer is gone).
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <gtest/gtest.h>

namespace {

class ChiusuraRicercaFineProve final : public testing::Environment
{
public:
    void TearDown() override { OggettoRicerca().ChiudiArchivio(); }
};

[[maybe_unused]] testing::Environment *const chiusuraRicercaDocumenti = testing::AddGlobalTestEnvironment(
    new ChiusuraRicercaFineProve);

} // namespace
