#include "SupportoFinestre.h"

#include "support/LettereEtichette.h"

#include "masterdata/frmAgenti.h"
#include "masterdata/frmAnagraficheComuni.h"
#include "masterdata/frmBancheClienti.h"
#include "masterdata/frmCodiciIva.h"
#include "masterdata/frmDestinazioni.h"
#include "masterdata/frmGruppiCliFor.h"
#include "masterdata/frmLingue.h"
#include "masterdata/frmNazioni.h"
#include "masterdata/frmNoteAggiuntive.h"
#include "masterdata/frmPagamenti.h"
#include "masterdata/frmProvvigioni.h"
#include "masterdata/frmStampaAgenti.h"
#include "masterdata/frmStampaPagamenti.h"
#include "masterdata/frmStampaProvvigioni.h"
#include "masterdata/frmStoricoCambi.h"
#include "masterdata/frmValute.h"
#include "masterdata/frmZoneSottozone.h"

#include "controls/ui/TextBoxDate.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QLineEdit>

#include <functional>

namespace {

class LettereArchivi : public FinestraDbTest
{
protected:
    // The commission windows open only for a company that keeps commissions.
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        aziendaConProvvigioni();
    }
};

struct Caso
{
    const char *finestra;
    std::function<QWidget *()> apri;
    std::function<void(QWidget *)> prepara; // opens a new record, so its fields are enabled; none for the others
    QStringList senzaLettera;               // labels left to Tab: the window ran out of letters
};

// A new record under a code typed into the key field.
std::function<void(QWidget *)> nuovo(const char *chiave)
{
    return [chiave](QWidget *w) { digitaCodice(campo(w, chiave), QStringLiteral("Z9")); };
}

template<class T>
std::function<QWidget *()> finestra()
{
    return [] { return apriFinestra<T>(); };
}

// The small master windows and their prints at the keyboard: every label of a field the user
// can type in carries an Alt letter, no letter has two targets, and each one puts the focus in
// its own field.
TEST_P(LettereArchivi, OgniCampoHaLaSuaLettera)
{
    const QList<Caso> casi{
        {"frmPagamenti", finestra<frmPagamenti>(), nuovo("txtCodicePagamento"), {}},
        {"frmCodiciIva", finestra<frmCodiciIva>(), nuovo("txtCodiceIva"), {}},
        {"frmGruppiCliFor", finestra<frmGruppiCliFor>(), nuovo("txtCodice"), {}},
        {"frmZoneSottozone", finestra<frmZoneSottozone>(), nuovo("txtCodiceZona"), {}},
        {"frmNazioni", finestra<frmNazioni>(), nuovo("txtCodiceNazione"), {}},
        {"frmValute", finestra<frmValute>(), nuovo("txtCodice"), {}},
        {"frmLingue", finestra<frmLingue>(), nuovo("txtCod"), {}},
        {"frmNoteAggiuntive", finestra<frmNoteAggiuntive>(), nuovo("txtCodice"), {}},
        {"frmBancheClienti", finestra<frmBancheClienti>(), nuovo("txtCodiceBanca"), {}},
        {"frmAgenti",
         finestra<frmAgenti>(),
         nuovo("txtCodiceAgente"),
         {"lblCap",
          "lblPEC",
          "lblContatto",
          "lblNome",
          "lblLocalitaNascita",
          "lblDataNascita",
          "lblNazioneNascita",
          "lblNazioneDomicilio",
          "lblCodiceIva",
          "lblPercRitenuta",
          "lblEnasarco",
          "lblImponibileProvvigioni",
          "lblProvvigioniMaturate"}},
        {"frmAnagraficheComuni",
         finestra<frmAnagraficheComuni>(),
         nuovo("txtCodiceAnagrafico"),
         {"lblFax2",
          "lblCellulare",
          "lblCellulare2",
          "lblContatto",
          "lblEmail",
          "lblPEC",
          "lblCodiceSelezione",
          "lblNome",
          "lblDataNascita",
          "lblSesso",
          "lblLocalitaNascita",
          "lblNazioneDomicilio",
          "lblNote"}},
        {"frmDestinazioni", finestra<frmDestinazioni>(), nullptr, {}},
        {"frmStoricoCambi", finestra<frmStoricoCambi>(), nullptr, {}},
        {"frmProvvigioni",
         finestra<frmProvvigioni>(),
         [](QWidget *w) {
             scrivi(w, "txtCodAgente", QStringLiteral("1"));
             digitaCodice(campo<TextBoxDate>(w, "txtDataDocumento")->casella(), QStringLiteral("10032026"));
             scrivi(w, "txtNumeroDocumento", QStringLiteral("7"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         },
         {"lblSerie"}},
        {"frmStampaAgenti", finestra<frmStampaAgenti>(), nullptr, {}},
        {"frmStampaPagamenti", finestra<frmStampaPagamenti>(), nullptr, {}},
        {"frmStampaProvvigioni", finestra<frmStampaProvvigioni>(), nullptr, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.finestra);
        QWidget *w = c.apri();
        if (c.prepara)
            c.prepara(w);
        EXPECT_EQ(etichetteSenzaLettera(w, c.senzaLettera), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        // With whatever it opened (a lookup, a chooser), so the next one is the active window.
        ChiudiFinestreProgramma([](QWidget *) { return true; });
        avvisi.azzera();
    }
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(LettereArchivi);
