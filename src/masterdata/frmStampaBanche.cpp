/*
 * Prints the banks between two codes, heading the report with the range and the description found
 * for each bound. Leaving a code field pads its number, and Stampa() then looks up both bounds,
 * builds the query from them and passes everything to the archive printer.
 */
#include "masterdata/frmStampaBanche.h"
#include "ui_frmStampaBanche.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheBanche.h"
#include "printing/StampaArchivio.h"
#include "masterdata/StampaListe.h"

#include <QDate>

frmStampaBanche::frmStampaBanche(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaBanche>())
{
    ui->setupUi(this);
    preparaStampa();
    ui->txtDataStampa->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    for (QLineEdit *e : {ui->txtDaCodice, ui->txtACodice}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
        // A code is written with five digits; nothing is looked up or refused.
        m_campi->validazione(e, [e] {
            if (NumNullToZero(e->text()) != 0)
                e->setText(FormattaMaschera(NumNullToZero(e->text()), QStringLiteral("00000")));
            return true;
        });
    }
}

frmStampaBanche::~frmStampaBanche() = default;

bool frmStampaBanche::Stampa()
{
    auto &db = Sessione::corrente().database();
    const QString da = ui->txtDaCodice->text().trimmed();
    const QString a = ui->txtACodice->text().trimmed();
    QString agenzia;
    const QString desDa = GetDescrizioneBancaCliente(db, da, agenzia);
    // The lookup also fills agenzia, which the report does not use. It is emptied so that the
    // second call starts from the same state as the first.
    agenzia.clear();
    const QString desA = GetDescrizioneBancaCliente(db, a, agenzia);
    // The names beginning with @ are the keys by which the layout receives its texts, so they must
    // match the ones it uses.
    return StampaArchivio::stampa(db,
                                  StampaListe::TitoloBanche,
                                  StampaListe::LayoutBanche,
                                  StampaListe::istruzioneBanche(da, a),
                                  {{QStringLiteral("@dacodice"), da},
                                   {QStringLiteral("@acodice"), a},
                                   {QStringLiteral("@dadescrizione"), desDa},
                                   {QStringLiteral("@adescrizione"), desA},
                                   {QStringLiteral("@elaboratopresso"),
                                    StampaListe::elaboratoPresso(db, QStringLiteral(" P.IVA: "))}},
                                  this);
}
