/*
 * Opens the production windows one after another and collects from each the labels and check boxes
 * whose Alt letter is absent or faulty. A table pairs a short name with a function that opens the
 * window, and a single loop shows the window, runs the three checks on it and closes it. The alias
 * gives this group of cases a suite name of its own while it keeps the set-up of
 * FinestreProduzioneTest.
 */
#include "FinestreProduzione.h"

#include "production/frmAggCostoSemilavorato.h"
#include "production/frmCaricoProduzione.h"
#include "production/frmDistinteBasiUtilita.h"
#include "production/frmEsplosioneScalare.h"
#include "production/frmGenerazioneListiniDiba.h"
#include "production/frmODPParametriEsplosione.h"
#include "production/frmODPVersamentoProduzione.h"
#include "production/frmStampaValorizzata.h"
#include "production/frmValorizzazioneDiba.h"
#include "support/LettereEtichette.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using LettereFinestreProduzione = FinestreProduzioneTest;

// The bill prints, valuations, price generation, production load and order option windows give
// every field and option they show an Alt letter of its own that reaches it.
TEST_P(LettereFinestreProduzione, OgniCampoEOpzioneHaLaSuaLettera)
{
    // The entries hold functions, not windows, so a window is built only when its turn comes and
    // the one before it has been closed.
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> finestre{
        {"carico", [] { return apriFinestra<frmCaricoProduzione>(); }},
        {"valorizzazione", [] { return apriFinestra<frmValorizzazioneDiba>(); }},
        {"stampa valorizzata", [] { return apriFinestra<frmStampaValorizzata>(); }},
        {"listini", [] { return apriFinestra<frmGenerazioneListiniDiba>(); }},
        {"esplosione", [] { return apriFinestra<frmEsplosioneScalare>(); }},
        {"parametri ODP", [] { return apriFinestra<frmODPParametriEsplosione>(); }},
        {"versamento", [] { return apriFinestra<frmODPVersamentoProduzione>(); }},
        {"costo semilavorato", [] { return apriFinestra<frmAggCostoSemilavorato>(); }},
        {"implosione",
         [] {
             return apriFinestra<frmDistinteBasiUtilita>({{QStringLiteral("ModoLavoro"), QStringLiteral("Implosione")}});
         }},
        {"sostituzione",
         [] {
             // The same window class as the entry above, opened in its other mode, because the two
             // modes are checked as separate windows.
             return apriFinestra<frmDistinteBasiUtilita>(
                 {{QStringLiteral("ModoLavoro"), QStringLiteral("Sostituzione")}});
         }},
    };
    for (const auto &[nome, apri] : finestre) {
        // The checks below do not stop the loop when they fail, so the trace is what tells which
        // window a wrong label belongs to.
        SCOPED_TRACE(nome);
        QWidget *w = apri();
        mostra(w);
        EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
        w->close();
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(LettereFinestreProduzione);

} // namespace
