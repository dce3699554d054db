/*
 * Collects the filters, the order and the layout for printing the item list, then hands them to
 * StampeArticoli. Each code field has a validation that completes it or shows its description, and
 * F4 opens the matching lookup. Group and subgroup work as a pair through m_gruppo, with their F4
 * caught in eventFilter. Stampa reads the fields twice over: once as the selection that filters
 * the items, and once as named texts for the report. Printing does not close the dialog, so
 * another selection can follow.
 */
#include "items/frmStampaArticoli.h"
#include "ui_frmStampaArticoli.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "items/AnagraficaArticoli.h"
#include "items/StampeArticoli.h"
#include "items/ui/CampiStampaArticoli.h"
#include "printing/StampaArchivio.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QKeyEvent>
#include <QTimer>

frmStampaArticoli::frmStampaArticoli(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmStampaArticoli>())
{
    ui->setupUi(this);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);
    // One option of each set is checked from the start, so a print without any choice gives the
    // short layout by code.
    ui->optStampaSintetica->setChecked(true);
    ui->optCodice->setChecked(true);
    // Without auto-default the two buttons do not react to Enter, which is left to suInvio.
    ui->mnuStampa->setAutoDefault(false);
    ui->mnuEsci->setAutoDefault(false);
    ui->mnuEsci->setToolTip(QStringLiteral("Chiude il form"));
    CollegaCodiceArticoloStampa(*m_campi, ui->txtDaCodiceArticolo, ui->txtDaDescrizioneArticolo, true);
    CollegaCodiceArticoloStampa(*m_campi, ui->txtACodiceArticolo, ui->txtADescrizioneArticolo, false);
    for (QLineEdit *e : {ui->txtCodiceGruppo, ui->txtCodiceSottogruppo})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    m_campi->aggiungi(ui->txtCodiceFornitore, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // The function at the end finds the description for the pair. With an empty subgroup it asks
    // for the group's, otherwise for the subgroup's within that group, because a subgroup is
    // looked up together with its group.
    m_gruppo = {ui->txtCodiceGruppo,
                ui->txtDescrizioneGruppo,
                ui->txtCodiceSottogruppo,
                ui->txtDescrizioneSottogruppo,
                [](const QString &g, const QString &s) {
                    AnagraficaArticoli a(Sessione::corrente().database());
                    return s.isEmpty() ? a.descrizioneGruppo(g) : a.descrizioneSottogruppo(g, s);
                }};
    m_campi->validazione(ui->txtCodiceGruppo, [this] { return m_gruppo.validaGruppo(); });
    m_campi->validazione(ui->txtCodiceSottogruppo, [this] { return m_gruppo.validaSottogruppo(); });
    m_campi->validazione(ui->txtCodiceFornitore, [this] { return validaFornitore(); });
    CollegaF4(*m_campi, ui->txtCodiceFornitore, [](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("F"));
    });
    suInvio([this] { Stampa(); });
    // F4 in the group or subgroup: the group lookup fills both.
    for (QLineEdit *e : {ui->txtCodiceGruppo, ui->txtCodiceSottogruppo})
        e->installEventFilter(this);
    connect(ui->mnuStampa, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Stampa();
    });
    connect(ui->mnuEsci, &QPushButton::clicked, this, &QDialog::reject);
}

frmStampaArticoli::~frmStampaArticoli() = default;

// Completes the supplier code and shows the company name. The supplier is an optional filter, so
// an empty code is accepted and clears the name; a code that is not in the archive is refused and
// left selected for retyping.
bool frmStampaArticoli::validaFornitore()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *f = ui->txtCodiceFornitore;
    const QString t = f->text().trimmed();
    // Text that is not all digits is taken as a search. F4 is sent once this validation is over,
    // so that the lookup does not open inside it.
    if (ContieneNonCifre(t)) {
        QTimer::singleShot(0, this, [this] {
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(ui->txtCodiceFornitore, &f4);
        });
        return true;
    }
    const QString k = t.isEmpty() ? QString() : FormattaCodice6Cifre(t);
    // A typed 0 becomes 000000 and means no supplier, the same as a blank field.
    if (k.isEmpty() || k == QLatin1String("000000")) {
        f->clear();
        ui->txtRagioneSocialeFornitore->clear();
        return true;
    }
    f->setText(k);
    AnagraficaArticoli a(Sessione::corrente().database());
    const auto r = a.ragioneSocialeFornitore(k);
    if (!r) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice fornitore non in archivio."), QStringLiteral("STAMPA - Codice fornitore"));
        f->selectAll();
        return false;
    }
    ui->txtRagioneSocialeFornitore->setText(*r);
    return true;
}

// The fields are trimmed in place first, so the range check, the selection and the report texts
// all work on the same values. An invalid item range stops here and nothing is printed.
void frmStampaArticoli::Stampa()
{
    for (QLineEdit *e : {ui->txtCodiceGruppo,
                         ui->txtCodiceSottogruppo,
                         ui->txtDaCodiceArticolo,
                         ui->txtACodiceArticolo,
                         ui->txtCodiceFornitore})
        e->setText(e->text().trimmed());
    if (!IntervalloArticoliValido(ui->txtDaCodiceArticolo, ui->txtACodiceArticolo, windowTitle()))
        return;
    StampeArticoli::Selezione s;
    s.daCodice = ui->txtDaCodiceArticolo->text();
    s.aCodice = ui->txtACodiceArticolo->text();
    s.gruppo = ui->txtCodiceGruppo->text();
    s.sottogruppo = ui->txtCodiceSottogruppo->text();
    s.fornitore = ui->txtCodiceFornitore->text();
    s.perDescrizione = ui->optDescrizione->isChecked();
    // The accounting layout is tested first, then the full one; the short one is what remains when
    // neither is checked.
    const auto tipo = ui->optStampaDatiContabili->isChecked() ? StampeArticoli::Tipo::DatiContabili
                      : ui->optStampaAnalitica->isChecked()   ? StampeArticoli::Tipo::Analitica
                                                              : StampeArticoli::Tipo::Sintetica;
    // These texts go to the report under their names and include the descriptions shown in the
    // window, while the rows are chosen through s.
    const StampaArchivio::Testi parametri{
        {QStringLiteral("@dacodice"), s.daCodice},
        {QStringLiteral("@acodice"), s.aCodice},
        {QStringLiteral("@dadescrizione"), ui->txtDaDescrizioneArticolo->text()},
        {QStringLiteral("@adescrizione"), ui->txtADescrizioneArticolo->text()},
        {QStringLiteral("@gruppo"), s.gruppo},
        {QStringLiteral("@desgruppo"), ui->txtDescrizioneGruppo->text()},
        {QStringLiteral("@sottogruppo"), s.sottogruppo},
        {QStringLiteral("@dessottogruppo"), ui->txtDescrizioneSottogruppo->text()},
        {QStringLiteral("@fornitore"), s.fornitore},
        {QStringLiteral("@desfornitore"), ui->txtRagioneSocialeFornitore->text()},
    };
    (void) StampeArticoli::stampa(Sessione::corrente().database(),
                                  tipo,
                                  s,
                                  parametri,
                                  parentWidget() ? parentWidget() : this);
}

// Catches F4 in the group and subgroup fields. Returning true ends the event here, so the field
// itself never gets the key; everything else goes on to the base class.
bool frmStampaArticoli::eventFilter(QObject *o, QEvent *e)
{
    if ((o == ui->txtCodiceGruppo || o == ui->txtCodiceSottogruppo) && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F4) {
        m_gruppo.cerca(false);
        return true;
    }
    return DialogoBase::eventFilter(o, e);
}
