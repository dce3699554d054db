#include "masterdata/frmStampaProvvigioni.h"
#include "ui_frmStampaProvvigioni.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaProvvigioni.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString Didascalia = QStringLiteral("Stampa provvigioni");

QString cercaAgente(clsRicerca &r, const QString &t)
{
    return r.F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("A"));
}

} // namespace

frmStampaProvvigioni::frmStampaProvvigioni(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampaProvvigioni>())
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
    ui->txtdaRagSoc->setEnabled(false);
    ui->txtaRagSoc->setEnabled(false);
    for (TextBoxDate *d : {ui->txtDataStampa, ui->txtStampaDa, ui->txtStampaFinoA, ui->txtStampaDaDoc, ui->txtStampaFinoADoc}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] {
            bool annulla = false;
            VerificaData(d, annulla);
            return !annulla;
        });
    }
    // The print date is proposed as today when the field is entered empty.
    m_campi->alFocus(ui->txtDataStampa, [this] {
        if (!ui->txtDataStampa->data().isValid())
            ui->txtDataStampa->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    for (const auto &[codice, ragione] : {std::pair{ui->txtDaCodice, ui->txtdaRagSoc}, std::pair{ui->txtACodice, ui->txtaRagSoc}}) {
        m_campi->aggiungi(codice, GestoreCampi::Aspetto::Campo);
        CollegaF4(*m_campi, codice, cercaAgente);
        m_campi->validazione(codice, [this, codice, ragione] { return validaAgente(codice, ragione); });
    }
    connect(ui->optConAgg, &QRadioButton::toggled, this, [this] { regolaTipoStampa(); });
    ui->lblDaCodice->installEventFilter(this);
    ui->lblACodice->installEventFilter(this);
    Carica_Parametri_Predefiniti();
    regolaTipoStampa();
}

frmStampaProvvigioni::~frmStampaProvvigioni() = default;

void frmStampaProvvigioni::Carica_Parametri_Predefiniti()
{
    const auto i = StampaProvvigioni(Sessione::corrente().database()).leggiImpostazioni();
    m_gestione = i.gestione;
    m_massEnasarco = i.massEnasarco;
}

void frmStampaProvvigioni::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_gestione)
        return;
    // Without commission handling the window closes as soon as it shows.
    QTimer::singleShot(0, this, [p = QPointer<frmStampaProvvigioni>(this)] {
        if (!p)
            return;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Gestione non abilitata in parametri azienda."), Didascalia);
        if (p)
            p->close();
    });
}

bool frmStampaProvvigioni::eventFilter(QObject *o, QEvent *e)
{
    // A click on an agent's caption looks the code up, as F4 does.
    if (e->type() == QEvent::MouseButtonRelease && (o == ui->lblDaCodice || o == ui->lblACodice)) {
        QLineEdit *campo = o == ui->lblDaCodice ? ui->txtDaCodice : ui->txtACodice;
        campo->setFocus(Qt::MouseFocusReason);
        cerca(campo);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmStampaProvvigioni::regolaTipoStampa()
{
    // The definitive run takes accrued rows only, whatever the document dates.
    const bool definitiva = ui->optConAgg->isChecked();
    if (definitiva) {
        ui->optSoloMat->setChecked(true);
        ui->txtStampaDaDoc->setText(QString());
        ui->txtStampaFinoADoc->setText(QString());
    }
    for (QWidget *w : {static_cast<QWidget *>(ui->fraTipoProv), static_cast<QWidget *>(ui->txtStampaDaDoc),
                       static_cast<QWidget *>(ui->txtStampaFinoADoc), static_cast<QWidget *>(ui->lblStampaDaDoc),
                       static_cast<QWidget *>(ui->lblStampaFinoADoc)})
        w->setEnabled(!definitiva);
}

void frmStampaProvvigioni::cerca(QLineEdit *campo)
{
    ApriRicercaDaCampo(campo, cercaAgente, [this, campo] {
        (void) m_campi->valida(campo);
        campo->setFocus(Qt::OtherFocusReason);
    });
}

bool frmStampaProvvigioni::validaAgente(QLineEdit *codice, QLineEdit *ragione)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = codice->text().trimmed();
    if (ContieneNonCifre(t)) {
        cerca(codice);
        return true;
    }
    const QString k = t.isEmpty() ? QString() : FormattaCodice6Cifre(t);
    if (k.isEmpty() || k == QLatin1String("000000")) {
        codice->clear();
        ragione->clear();
        return true;
    }
    codice->setText(k);
    auto &db = Sessione::corrente().database();
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Anagrafica Agenti\" WHERE \"Codice Agente\" = ?"), {k})
        || !q.next()) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE non in archivio."), Didascalia);
        return false;
    }
    ragione->setText(q.testo(QStringLiteral("Ragione Sociale")));
    return true;
}

bool frmStampaProvvigioni::rifiuta(QWidget *campo, const QString &testo)
{
    avvisi().beep();
    mostraAvviso(testo, Didascalia);
    campo->setFocus(Qt::OtherFocusReason);
    if (auto *e = casellaDi(campo))
        e->selectAll();
    return false;
}

void frmStampaProvvigioni::keyPressEvent(QKeyEvent *e)
{
    // Enter prints, Escape closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            (void) Stampa();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmStampaProvvigioni::Stampa()
{
    if (!ui->txtDataStampa->data().isValid())
        return rifiuta(ui->txtDataStampa, QStringLiteral("Campo obbligatorio."));
    if (!ui->txtStampaDa->data().isValid())
        return rifiuta(ui->txtStampaDa, QStringLiteral("Campo obbligatorio."));
    if (!ui->txtStampaFinoA->data().isValid())
        return rifiuta(ui->txtStampaFinoA, QStringLiteral("Campo obbligatorio."));
    const QString da = ui->txtDaCodice->text().trimmed();
    const QString a = ui->txtACodice->text().trimmed();
    if (a < da)
        return rifiuta(ui->txtACodice, QStringLiteral("Valore inferiore al precedente."));
    if (ui->txtStampaFinoA->data() < ui->txtStampaDa->data())
        return rifiuta(ui->txtStampaFinoA, QStringLiteral("Valore inferiore al precedente."));
    StampaProvvigioni::Selezione s;
    s.daScadenza = ui->txtStampaDa->data();
    s.aScadenza = ui->txtStampaFinoA->data();
    s.daDocumento = ui->txtStampaDaDoc->data();
    s.aDocumento = ui->txtStampaFinoADoc->data();
    s.daAgente = da;
    s.aAgente = a;
    s.maturazione = ui->optTutte->isChecked()     ? StampaProvvigioni::Maturazione::Tutte
                    : ui->optSoloMat->isChecked() ? StampaProvvigioni::Maturazione::Maturate
                                                  : StampaProvvigioni::Maturazione::NonMaturate;
    s.tipo = ui->optSenzaAgg->isChecked()  ? StampaProvvigioni::Tipo::Prova
             : ui->optConAgg->isChecked() ? StampaProvvigioni::Tipo::Definitiva
                                          : StampaProvvigioni::Tipo::Ristampa;
    StampaProvvigioni motore(Sessione::corrente().database());
    avvisi().cursoreAttesa(true);
    const bool ok = motore.stampa(NomeComputer(), s, m_massEnasarco, ui->chkStampaNetto->isChecked(), this,
                                  [this](const QString &testo) {
                                      ui->stbStato->showMessage(testo);
                                      ui->stbStato->repaint();
                                  });
    avvisi().cursoreAttesa(false);
    ui->stbStato->clearMessage();
    return ok;
}
