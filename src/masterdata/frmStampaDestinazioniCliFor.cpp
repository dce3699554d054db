#include "masterdata/frmStampaDestinazioniCliFor.h"
#include "ui_frmStampaDestinazioniCliFor.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaListe.h"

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

frmStampaDestinazioniCliFor::frmStampaDestinazioniCliFor(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampaDestinazioniCliFor>())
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
    m_campi->aggiungi(ui->txtCodZona, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(ui->txtCodZona, [this] { return validaZona(); });
    m_campi->aggiungi(ui->txtCodSottozona, GestoreCampi::Aspetto::Campo);
    m_campi->validazione(ui->txtCodSottozona, [this] { return validaSottozona(); });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F4 || (e->modifiers() & Qt::ShiftModifier))
            return false;
        QWidget *c = m_campi->campoAttivo();
        if (c == ui->txtDaCodice)
            cercaParte(ui->txtDaCodice, ui->txtdaRagSoc);
        else if (c == ui->txtACodice)
            cercaParte(ui->txtACodice, ui->txtaRagSoc);
        else if (c == ui->txtCodZona || c == ui->txtCodSottozona)
            cercaZona();
        else
            return false;
        return true;
    });
}

frmStampaDestinazioniCliFor::~frmStampaDestinazioniCliFor() = default;

QString frmStampaDestinazioniCliFor::tipo() const
{
    return ui->optFornitori->isChecked() ? QStringLiteral("F") : QStringLiteral("C");
}

bool frmStampaDestinazioniCliFor::validaParte(QLineEdit *codice, QLineEdit *nome)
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

void frmStampaDestinazioniCliFor::cercaParte(QLineEdit *codice, QLineEdit *nome)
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

bool frmStampaDestinazioniCliFor::validaZona()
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

bool frmStampaDestinazioniCliFor::validaSottozona()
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

void frmStampaDestinazioniCliFor::cercaZona()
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

bool frmStampaDestinazioniCliFor::Stampa()
{
    for (QLineEdit *e : {ui->txtDaCodice, ui->txtACodice, ui->txtCodZona, ui->txtCodSottozona})
        e->setText(e->text().trimmed());
    StampaListe::SelezioneDestinazioni s;
    s.tipo = tipo();
    s.perCodice = ui->optCodice->isChecked();
    s.tutti = ui->chkTuttiCliFor->isChecked();
    s.daCodice = ui->txtDaCodice->text();
    s.aCodice = ui->txtACodice->text();
    s.zona = ui->txtCodZona->text();
    s.sottozona = ui->txtCodSottozona->text();
    if (!s.daCodice.isEmpty() && !s.aCodice.isEmpty() && s.aCodice < s.daCodice) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle() + QStringLiteral(" - a codice"));
        ui->txtACodice->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return StampaListe::stampa(db(), StampaListe::titoloDestinazioni(s.tipo), StampaListe::LayoutDestinazioni,
                               StampaListe::istruzioneDestinazioni(s),
                               {{QStringLiteral("@dacodice"), s.daCodice},
                                {QStringLiteral("@dadescrizione"), ui->txtdaRagSoc->text()},
                                {QStringLiteral("@acodice"), s.aCodice},
                                {QStringLiteral("@adescrizione"), ui->txtaRagSoc->text()},
                                {QStringLiteral("@zona"), s.zona},
                                {QStringLiteral("@deszona"), ui->txtZona->text()},
                                {QStringLiteral("@sottozona"), s.sottozona},
                                {QStringLiteral("@dessottozona"), ui->txtSottozona->text()},
                                {QStringLiteral("@elaboratopresso"),
                                 StampaListe::elaboratoPresso(db(), QStringLiteral("  -  P.IVA: "))}},
                               this);
}
