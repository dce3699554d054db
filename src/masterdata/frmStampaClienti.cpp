#include "masterdata/frmStampaClienti.h"
#include "ui_frmStampaClienti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaClienti.h"
#include "masterdata/StampaListe.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

DatabaseAzienda &db()
{
    return Sessione::corrente().database();
}

} // namespace

frmStampaClienti::frmStampaClienti(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampaClienti>())
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_barra);
    connect(aggiungiStrumento(m_barra, "mnuStampa", QStringLiteral("&Stampa"), "document-print", QStyle::SP_FileIcon),
            &QAction::triggered, this, [this] {
                if (m_campi->validaCampoAttivo())
                    (void) Stampa();
            });
    connect(aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit", QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, [this] { close(); });
    for (auto [codice, nome] : {std::pair{ui->txtDaCodice, ui->txtdaRagSoc}, std::pair{ui->txtACodice, ui->txtaRagSoc}}) {
        m_campi->aggiungi(codice, GestoreCampi::Aspetto::Campo);
        m_campi->validazione(codice, [this, c = codice, n = nome] { return validaParte(c, n); });
    }
    for (QLineEdit *agente : {ui->txtDaAgente, ui->txtAAgente}) {
        m_campi->aggiungi(agente, GestoreCampi::Aspetto::Campo);
        m_campi->validazione(agente, [this, agente] { return validaAgente(agente); });
    }
    m_campi->aggiungi(ui->txtCodZona, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(ui->txtCodZona, [this] { return validaZona(); });
    m_campi->aggiungi(ui->txtCodSottozona, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(ui->txtCodSottozona, [this] { return validaSottozona(); });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (m_campi->validaCampoAttivo())
                (void) Stampa();
            return true;
        }
        if (e->key() != Qt::Key_F4 || (e->modifiers() & Qt::ShiftModifier))
            return false;
        QWidget *c = m_campi->campoAttivo();
        if (c == ui->txtDaCodice)
            cercaParte(ui->txtDaCodice, ui->txtdaRagSoc);
        else if (c == ui->txtACodice)
            cercaParte(ui->txtACodice, ui->txtaRagSoc);
        else if (c == ui->txtDaAgente || c == ui->txtAAgente)
            cercaAgente(static_cast<QLineEdit *>(c));
        else if (c == ui->txtCodZona || c == ui->txtCodSottozona)
            cercaZona();
        else
            return false;
        return true;
    });
    connect(ui->optClienti, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            cambiaTipo();
    });
    connect(ui->optFornitori, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            cambiaTipo();
    });
}

frmStampaClienti::~frmStampaClienti() = default;

QString frmStampaClienti::tipo() const
{
    return ui->optFornitori->isChecked() ? QStringLiteral("F") : QStringLiteral("C");
}

void frmStampaClienti::cambiaTipo()
{
    // The code range belongs to one table; zone and agents hold for both.
    setWindowTitle(tipo() == QLatin1String("F") ? QStringLiteral("Stampa fornitori") : QStringLiteral("Stampa clienti"));
    for (QLineEdit *e : {ui->txtDaCodice, ui->txtdaRagSoc, ui->txtACodice, ui->txtaRagSoc})
        e->clear();
}

bool frmStampaClienti::validaParte(QLineEdit *codice, QLineEdit *nome)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = codice->text().trimmed();
    if (ContieneNonCifre(t)) {
        cercaParte(codice, nome);
        return true;
    }
    const QString k = t.isEmpty() ? QString() : FormattaCodice6CifreTesto(t);
    if (k.isEmpty() || k == QLatin1String("000000")) {
        codice->clear();
        nome->clear();
        return true;
    }
    codice->setText(k);
    if (!EsisteCliFor(db(), k, tipo())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE non in archivio."), windowTitle());
        return false;
    }
    nome->setText(GetRagioneSocialeCliFor(db(), k, tipo()));
    return true;
}

void frmStampaClienti::cercaParte(QLineEdit *codice, QLineEdit *nome)
{
    const QString t = tipo();
    ApriRicercaDaCampo(
        codice,
        [t](clsRicerca &r, const QString &testo) {
            bool filtri = false;
            return r.F4CliFor(testo, db().parametri(), t, &filtri);
        },
        [this, codice, nome] {
            activateWindow();
            (void) validaParte(codice, nome);
            codice->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(codice);
        });
}

bool frmStampaClienti::validaAgente(QLineEdit *codice)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = codice->text().trimmed();
    if (ContieneNonCifre(t)) {
        cercaAgente(codice);
        return true;
    }
    const QString k = t.isEmpty() ? QString() : FormattaCodice6CifreTesto(t);
    if (k.isEmpty() || k == QLatin1String("000000")) {
        codice->clear();
        return true;
    }
    codice->setText(k);
    if (!StampaClienti::esisteAgente(db(), k)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE non in archivio."), windowTitle());
        return false;
    }
    return true;
}

void frmStampaClienti::cercaAgente(QLineEdit *codice)
{
    ApriRicercaDaCampo(
        codice,
        [](clsRicerca &r, const QString &testo) {
            bool filtri = false;
            return r.F4CliFor(testo, db().parametri(), QStringLiteral("A"), &filtri);
        },
        [this, codice] {
            activateWindow();
            (void) validaAgente(codice);
            codice->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(codice);
        });
}

bool frmStampaClienti::validaZona()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString z = ui->txtCodZona->text().trimmed().toUpper();
    ui->txtCodZona->setText(z);
    if (z.isEmpty()) {
        for (QLineEdit *e : {ui->txtZona, ui->txtCodSottozona, ui->txtSottozona})
            e->clear();
        return true;
    }
    const auto des = StampaListe::descrizioneZona(db(), z, QString());
    if (!des) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE ZONA non in archivio."), QStringLiteral("STAMPA CLI/FOR - Codice zona"));
        return false;
    }
    ui->txtZona->setText(*des);
    return true;
}

bool frmStampaClienti::validaSottozona()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString s = ui->txtCodSottozona->text().trimmed().toUpper();
    ui->txtCodSottozona->setText(s);
    if (s.isEmpty()) {
        ui->txtSottozona->clear();
        return true;
    }
    const auto des = StampaListe::descrizioneZona(db(), ui->txtCodZona->text(), s);
    if (!des) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE SOTTOZONA CLIENTE non in archivio."),
                     QStringLiteral("ANAGRAFICA CLIENTI/FORN. - Sottozona"));
        ui->txtCodSottozona->clear();
        return false;
    }
    ui->txtSottozona->setText(*des);
    return true;
}

void frmStampaClienti::cercaZona()
{
    ApriRicercaDaCampo(
        ui->txtCodZona,
        [](clsRicerca &r, const QString &testo) { return r.F4Zone(testo, db().parametri()); },
        [this] {
            activateWindow();
            // The answer holds the zone, a blank and the subzone.
            const QString risposta = ui->txtCodZona->text();
            ui->txtCodZona->setText(risposta.left(2).trimmed());
            (void) validaZona();
            const QString sotto = risposta.mid(3, 3).trimmed();
            ui->txtCodSottozona->setText(sotto);
            if (sotto.isEmpty())
                ui->txtSottozona->clear();
            else
                (void) validaSottozona();
            ui->txtCodZona->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(ui->txtCodZona);
        });
}

bool frmStampaClienti::Stampa()
{
    using StampaClienti::Elenco;
    Elenco elenco;
    if (ui->optStampaSintetica->isChecked())
        elenco = Elenco::Sintetico;
    else if (ui->optStampaAnalitica->isChecked())
        elenco = Elenco::Analitico;
    else if (ui->optRubricaTelefonica->isChecked())
        elenco = Elenco::Rubrica;
    else if (ui->optStampaCodFattCli->isChecked())
        elenco = Elenco::DatiFatturazione;
    else
        return false;
    StampaClienti::Selezione s;
    s.tipo = tipo();
    s.daCodice = ui->txtDaCodice->text().trimmed();
    s.aCodice = ui->txtACodice->text().trimmed();
    s.zona = ui->txtCodZona->text().trimmed();
    s.sottozona = ui->txtCodSottozona->text().trimmed();
    s.daAgente = ui->txtDaAgente->text().trimmed();
    s.aAgente = ui->txtAAgente->text().trimmed();
    s.perCodice = ui->optCodice->isChecked();

    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(StampaClienti::titolo(elenco, s.tipo));
    v.setNomeReport(Ambiente::cartellaProgramma() + QLatin1Char('/') + StampaClienti::layout(elenco));
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    const IstruzioneReport istruzione = StampaClienti::istruzione(s);
    QString sql = istruzione.sql;
    if (!report.ConnectReportToDB(db(), sql))
        return false;
    report.ImpostaValori(istruzione.valori);
    if (elenco == Elenco::DatiFatturazione)
        for (const char *campo : {"txtSconto", "txtSconto2"})
            report.SetOutputFormatCampo(QString::fromLatin1(campo), MascheraDecimali(2));
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"), StampaListe::elaboratoPresso(db(), QStringLiteral(" P.IVA: ")));
    return report.ShowReport(this);
}
