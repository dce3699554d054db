/*
 * Turns the user's choices into a sales or purchase statistic and prints it. The constructor
 * registers the controls with m_campi and attaches their checks, formatting and lookups;
 * applicaTipo then fits captions, groupings and filters to the sales or purchases choice. Elabora
 * drives a run: intervalliInOrdine stops reversed ranges, selezione takes a snapshot of the
 * fields, and a Statistiche object first fills the work rows and then prints them. Both steps get
 * the same workstation id and the same snapshot, so that the print matches the rows just built.
 */
#include "reports/frmStatistiche.h"
#include "ui_frmStatistiche.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/CampiStampaMagazzino.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QTimer>
#include <QToolBar>

namespace {

// Asks the session at each call, so the window keeps no database reference of its own.
DatabaseAzienda &dbStatistiche()
{
    return Sessione::corrente().database();
}

QDate dataCampo(const TextBoxDate *d)
{
    return d->data();
}

} // namespace

frmStatistiche::frmStatistiche(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStatistiche>())
{
    // Must come first: the lines below dereference the widgets it creates.
    ui->setupUi(this);
    preparaStampa();
    // The run is the window's one tool besides closing.
    strumentoElabora();

    using A = GestoreCampi::Aspetto;
    // On leaving the field " ab1 " becomes "AB1". The range check compares plain text, where lower
    // case sorts after upper case, so both bounds need the same form.
    const auto maiuscolo = [this](QLineEdit *e) {
        m_campi->aggiungi(e, A::Campo);
        m_campi->allUscita(e, [e] { e->setText(e->text().trimmed().toUpper()); });
    };
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, A::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // Items: a bound as typed, in capitals; no archive check.
    CampoCodice articolo;
    articolo.formatta = [](const QString &t) { return t.trimmed().toUpper(); };
    articolo.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4Articoli(t, dbStatistiche().parametri()); });
    // One description serves both bounds; the caption is the one part that differs, so it is set
    // just before each codiceArchivio call. The counterpart and agent pairs below work the same
    // way.
    articolo.etichetta = ui->lblDaArticolo;
    codiceArchivio(ui->txtDaArticolo, articolo);
    articolo.etichetta = ui->lblAdArticolo;
    codiceArchivio(ui->txtAdArticolo, articolo);
    // Counterparts and agents: six digits, letters open the lookup; no archive check.
    CampoCodice cliFor = CampiCodice::cliFor(
        [this] { return ui->optAcquisti->isChecked() ? QStringLiteral("F") : QStringLiteral("C"); });
    // The kind above is passed as a function, so it reads the option when called: "F" for
    // purchases, "C" for sales. Emptying descrivi is what leaves out the archive check, so a bound
    // may be a code that does not exist.
    cliFor.descrivi = {};
    cliFor.cifre = true;
    cliFor.etichetta = ui->lblDaCliFor;
    codiceArchivio(ui->txtDaCliFor, cliFor);
    cliFor.etichetta = ui->lblACliFor;
    codiceArchivio(ui->txtACliFor, cliFor);
    CampoCodice agente = CampiCodice::agente(nullptr);
    agente.descrivi = {};
    agente.finestra.clear();
    agente.etichetta = ui->lblDaAgente;
    codiceArchivio(ui->txtDaAgente, agente);
    agente.etichetta = ui->lblAdAgente;
    codiceArchivio(ui->txtAdAgente, agente);
    codiceArchivio(ui->txtDaDeposito, CampoDeposito(nullptr, ui->lblDaDeposito));
    codiceArchivio(ui->txtADeposito, CampoDeposito(nullptr, ui->lblADeposito));
    for (QLineEdit *e : {ui->txtDaCodSel, ui->txtACodSel, ui->txtDaCodStat, ui->txtACodStat})
        maiuscolo(e);
    // Zones: F4 on the zone or its subzone fills both of that side.
    const auto zone = [this, maiuscolo](QLineEdit *zona, QLineEdit *sottozona, QWidget *etichetta) {
        maiuscolo(zona);
        maiuscolo(sottozona);
        // A subzone belongs to a zone, so emptying the zone must not leave its subzone behind as a
        // filter.
        m_campi->allUscita(zona, [zona, sottozona] {
            if (zona->text().isEmpty())
                sottozona->clear();
        });
        // Both fields search from the zone's text, even when F4 is pressed on the subzone.
        const auto cerca = [zona](clsRicerca &r) {
            return r.F4Zone(zona->text().trimmed(), dbStatistiche().parametri());
        };
        // The answer holds both codes in one string: the zone in the first two characters, the
        // subzone in three from position 3. "01 002" gives "01" and "002". The handler writes the
        // sibling field itself and returns the text for the field F4 was pressed on; the subzone's
        // handler below mirrors it.
        CollegaF4(*m_campi, zona, [cerca, sottozona](clsRicerca &r, const QString &) {
            const QString risposta = cerca(r);
            sottozona->setText(risposta.mid(3, 3).trimmed());
            return risposta.left(2).trimmed();
        });
        CollegaF4(*m_campi, sottozona, [cerca, zona](clsRicerca &r, const QString &) {
            const QString risposta = cerca(r);
            zona->setText(risposta.left(2).trimmed());
            return risposta.mid(3, 3).trimmed();
        });
        CollegaEtichettaF4(etichetta, zona);
    };
    zone(ui->txtDaZona, ui->txtDaSottozona, ui->lblDaZona);
    zone(ui->txtAZona, ui->txtASottozona, ui->lblAZona);
    for (QWidget *o : {static_cast<QWidget *>(ui->optVendite),
                       static_cast<QWidget *>(ui->optAcquisti),
                       static_cast<QWidget *>(ui->optAnalitica),
                       static_cast<QWidget *>(ui->optSintetica),
                       static_cast<QWidget *>(ui->optPerArticolo),
                       static_cast<QWidget *>(ui->optPerCliente),
                       static_cast<QWidget *>(ui->optPerAgente),
                       static_cast<QWidget *>(ui->optPerZona)})
        m_campi->aggiungi(o, A::Proprio);
    // toggled is emitted both when sales is chosen and when it is left, so purchases needs no
    // connection of its own.
    connect(ui->optVendite, &QAbstractButton::toggled, this, [this] { applicaTipo(); });
    // The labels that open a lookup are blue.
    for (QWidget *l : {static_cast<QWidget *>(ui->lblDaArticolo),
                       static_cast<QWidget *>(ui->lblAdArticolo),
                       static_cast<QWidget *>(ui->lblDaCliFor),
                       static_cast<QWidget *>(ui->lblACliFor),
                       static_cast<QWidget *>(ui->lblDaDeposito),
                       static_cast<QWidget *>(ui->lblADeposito),
                       static_cast<QWidget *>(ui->lblDaAgente),
                       static_cast<QWidget *>(ui->lblAdAgente),
                       static_cast<QWidget *>(ui->lblDaZona),
                       static_cast<QWidget *>(ui->lblAZona)})
        l->setStyleSheet(QStringLiteral("color: #0000C0;"));
    // The form's starting choice was set before the connection existed, so the first alignment is
    // made by hand.
    applicaTipo();
    PrimoCampoAllApertura(this, ui->txtDaData);
    statoDelCampo(ui->stbStato);
    setWindowTitle(QStringLiteral("Statistiche"));
}

frmStatistiche::~frmStatistiche() = default;

void frmStatistiche::closeEvent(QCloseEvent *e)
{
    MessaggioBarraStato(QStringLiteral("Pronto"));
    FinestraStampa::closeEvent(e);
}

// Agents and zones apply to sales. For purchases their filters are emptied and greyed and their
// groupings disabled, while the counterpart captions change from customer to supplier.
void frmStatistiche::applicaTipo()
{
    const bool vendite = ui->optVendite->isChecked();
    ui->lblDaCliFor->setText(vendite ? QStringLiteral("Da cliente") : QStringLiteral("Da fornitore"));
    ui->lblACliFor->setText(vendite ? QStringLiteral("A cliente") : QStringLiteral("A fornitore"));
    ui->optPerCliente->setText(vendite ? QStringLiteral("Per &cliente") : QStringLiteral("Per &fornitore"));
    ui->optPerAgente->setEnabled(vendite);
    ui->optPerZona->setEnabled(vendite);
    // Disabling an option does not uncheck it. Without this fallback raggruppamento would still
    // return "R" or "Z" for purchases.
    if (!vendite && (ui->optPerAgente->isChecked() || ui->optPerZona->isChecked()))
        ui->optPerArticolo->setChecked(true);
    // The fields stay editable: when filled they still filter.
    for (QLineEdit *e :
         {ui->txtDaZona, ui->txtDaSottozona, ui->txtAZona, ui->txtASottozona, ui->txtDaAgente, ui->txtAdAgente}) {
        if (vendite) {
            ColoreControlloAttivo(e);
        } else {
            // Emptied as well as greyed, because selezione reads these fields whatever the type:
            // an agent range typed for sales would otherwise narrow the purchases.
            e->clear();
            ColoreControlloInattivo(e);
        }
    }
    for (QWidget *l : {static_cast<QWidget *>(ui->lblDaZona),
                       static_cast<QWidget *>(ui->lblAZona),
                       static_cast<QWidget *>(ui->lblDaAgente),
                       static_cast<QWidget *>(ui->lblAdAgente)})
        l->setEnabled(vendite);
}

// Copies the fields as they stand, without checking them; Elabora calls it after the ranges have
// passed. An empty string stands for a bound not given.
SelezioneStatistiche frmStatistiche::selezione() const
{
    SelezioneStatistiche s;
    s.tipo = ui->optAcquisti->isChecked() ? QStringLiteral("A") : QStringLiteral("V");
    // A missing or invalid date becomes an empty string; a valid one is written day first, with
    // leading zeros in day and month.
    const auto data = [](const TextBoxDate *d) {
        const QDate v = dataCampo(d);
        return v.isValid() ? v.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    s.daData = data(ui->txtDaData);
    s.aData = data(ui->txtAData);
    s.daArticolo = ui->txtDaArticolo->text();
    s.aArticolo = ui->txtAdArticolo->text();
    s.daCliFor = ui->txtDaCliFor->text();
    s.aCliFor = ui->txtACliFor->text();
    s.daCodSel = ui->txtDaCodSel->text();
    s.aCodSel = ui->txtACodSel->text();
    s.daDeposito = ui->txtDaDeposito->text();
    s.aDeposito = ui->txtADeposito->text();
    s.daCodStat = ui->txtDaCodStat->text();
    s.aCodStat = ui->txtACodStat->text();
    s.daAgente = ui->txtDaAgente->text();
    s.aAgente = ui->txtAdAgente->text();
    s.daZona = ui->txtDaZona->text();
    s.aZona = ui->txtAZona->text();
    s.daSottozona = ui->txtDaSottozona->text();
    s.aSottozona = ui->txtASottozona->text();
    return s;
}

QString frmStatistiche::tipoStampa() const
{
    return ui->optAnalitica->isChecked() ? QStringLiteral("A") : QStringLiteral("S");
}

// The item grouping is the fallback when none of the other three is checked. Beware of the letter
// "A": here it means by item, in tipoStampa it means detailed, and in the selection's tipo it
// means purchases.
QString frmStatistiche::raggruppamento() const
{
    if (ui->optPerCliente->isChecked())
        return QStringLiteral("C");
    if (ui->optPerAgente->isChecked())
        return QStringLiteral("R");
    if (ui->optPerZona->isChecked())
        return QStringLiteral("Z");
    return QStringLiteral("A");
}

// Stops at the first reversed pair, so one message appears per attempt. An empty upper bound
// passes as an open range, and so does an empty lower one, since no text sorts before it.
bool frmStatistiche::intervalliInOrdine()
{
    // Returns false so that a check can warn, move the focus and fail in one statement. The field
    // is also the timer's context, so the delayed call is dropped if the field is destroyed first.
    const auto rifiuta = [this](QWidget *campo) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        // After the print window's own return of the keys to the field they were in.
        QTimer::singleShot(0, campo, [campo] { campo->setFocus(Qt::OtherFocusReason); });
        return false;
    };
    const std::pair<QLineEdit *, QLineEdit *> coppie[] = {{ui->txtDaCliFor, ui->txtACliFor},
                                                          {ui->txtDaAgente, ui->txtAdAgente},
                                                          {ui->txtDaZona, ui->txtAZona},
                                                          {ui->txtDaSottozona, ui->txtASottozona},
                                                          {ui->txtDaArticolo, ui->txtAdArticolo},
                                                          {ui->txtDaDeposito, ui->txtADeposito}};
    // The comparison goes character by character, not by number: from "000120" to "000045" is
    // refused, but so would "9" to "10" be, because "1" sorts before "9". Fixed-width codes keep
    // the two orders equal.
    for (const auto &[da, a] : coppie)
        if (!a->text().isEmpty() && a->text() < da->text())
            return rifiuta(a);
    // Compared as dates, since day-first text would sort by day. A missing or invalid date on
    // either side skips the check.
    const QDate da = dataCampo(ui->txtDaData), a = dataCampo(ui->txtAData);
    if (da.isValid() && a.isValid() && a < da)
        return rifiuta(ui->txtAData);
    for (const auto &[daCodice, aCodice] :
         {std::pair{ui->txtDaCodSel, ui->txtACodSel}, std::pair{ui->txtDaCodStat, ui->txtACodStat}})
        if (!aCodice->text().isEmpty() && aCodice->text() < daCodice->text())
            return rifiuta(aCodice);
    return true;
}

// Nothing is built until the ranges pass. The result is true when the print reports success, so a
// run can fill the work rows and still return false.
bool frmStatistiche::Elabora()
{
    if (!Verifica_campi_obbligatori() || !intervalliInOrdine())
        return false;
    const QString postazione = Sessione::corrente().IdPostazione;
    const SelezioneStatistiche s = selezione();
    Statistiche motore(dbStatistiche());
    avvisi().cursoreAttesa(true);
    const bool fatto = motore.CreaArchivioStatistico(postazione, s);
    // Restored before both the error message and the print, so neither opens under the wait
    // cursor.
    avvisi().cursoreAttesa(false);
    // The reason is read from the session's database, the same one the engine worked on, so it
    // must be asked for before another statement can replace it.
    if (!fatto) {
        MessaggioBarraStato(QString());
        erroreNonGestito(dbStatistiche().ultimoErrore(), windowTitle());
        return false;
    }
    return motore.StampaReportStatistiche(postazione, tipoStampa(), raggruppamento(), s, this);
}

// A temporary engine is enough for one call; the rule for joining the two codes stays in
// Statistiche.
QString frmStatistiche::GetZonaSottozona(const QString &zona, const QString &sottozona)
{
    return Statistiche(dbStatistiche()).GetZonaSottozona(zona, sottozona);
}
