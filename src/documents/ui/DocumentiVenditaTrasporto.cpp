#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ConversioniCampi.h"
#include "controls/VerificaDate.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/DocumentoVendita.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTime>

namespace {

// F3 without Shift in one field runs `f`; the brackets' keys are filtered here too.
class TastiCampoTrasporto final : public QObject
{
public:
    TastiCampoTrasporto(QLineEdit *campo, std::function<bool(QKeyEvent *)> f)
        : QObject(campo)
        , m_campo(campo)
        , m_f(std::move(f))
    {
        campo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_campo && e->type() == QEvent::KeyPress)
            return m_f(static_cast<QKeyEvent *>(e));
        return QObject::eventFilter(o, e);
    }

private:
    QLineEdit *m_campo;
    std::function<bool(QKeyEvent *)> m_f;
};

void suF3Trasporto(QLineEdit *campo, std::function<void()> f)
{
    new TastiCampoTrasporto(campo, [f = std::move(f)](QKeyEvent *k) {
        if (k->key() != Qt::Key_F3 || (k->modifiers() & Qt::ShiftModifier))
            return false;
        f();
        return true;
    });
}

// A bracket takes "0" to "9" and "N" ("n" becomes "N"); any other character beeps.
void soloScaglione(QLineEdit *campo)
{
    new TastiCampoTrasporto(campo, [campo](QKeyEvent *k) {
        const QString t = k->text();
        if (t.size() != 1 || !t.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QChar c = t.at(0);
        if (c.isDigit() && c.unicode() < 128)
            return false;
        if (c == QLatin1Char('N'))
            return false;
        if (c == QLatin1Char('n')) {
            campo->insert(QStringLiteral("N"));
            emit campo->textEdited(campo->text());
            return true;
        }
        avvisi().beep();
        return true;
    });
}

ParametriConnessione dbTrasporto()
{
    return Sessione::corrente().database().parametri();
}

} // namespace

// --- transport data and agents ------------------------------------------------------------

void frmDocumentiVendita::preparaTrasportoAgenti()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    struct Codice
    {
        QLineEdit *campo;
        QString tipo; // the [Spedizioni] kind; empty for the carrier
        const char *stato;
    };
    const Codice codici[] = {
        {ui->txtCodAspettoBeni,
         QStringLiteral("A"),
         " Digitare il codice dell'aspetto esteriore dei beni (Premere F4 per la lista dei codici) (Premere F3 per "
         "inserire un nuovo tipo di aspetto esteriore dei beni)"},
        {ui->txtCodCausale,
         QStringLiteral("C"),
         " Digitare il codice della causale di trasporto (Premere F4 per la lista dei codici) (Premere F3 per inserire "
         "una nuova causale di trasporto)"},
        {ui->txtCodPorto,
         QStringLiteral("P"),
         " Digitare il codice del tipo di porto (Premere F4 per la lista dei codici) (Premere F3 per inserire un nuovo "
         "porto)"},
        {ui->txtCodMezzo,
         QStringLiteral("M"),
         " Digitare il codice del mezzo di trasporto (Premere F4 per la lista dei codici) (Premere F3 per inserire un "
         "nuovo mezzo di trasporto)"},
        {ui->txtCodVettore,
         QString(),
         " Digitare il codice del vettore (Premere F4 per la lista dei codici) (Premere F3 per inserire un nuovo "
         "vettore)"},
    };
    for (const Codice &c : codici) {
        QLineEdit *campo = c.campo;
        m_campi->aggiungi(campo, A::SalvaValore, F::SoloNumeri);
        m_campi->alFocus(campo, [this, testo = QString::fromUtf8(c.stato)] { stato(testo); });
        m_campi->validazione(campo, [this, campo] { return validaCodiceTrasporto(campo); });
        if (c.tipo.isEmpty()) {
            CollegaF4(*m_campi, campo, ricercaCheModifica([](clsRicerca &r, const QString &t) {
                return r.F4Vettori(t, dbTrasporto());
            }));
            // A carrier is a supplier: the suppliers' window, linked to the field.
            suF3Trasporto(campo, [this, campo] {
                (void) ApriFinestraCollegata(QStringLiteral("frmAnagraficaClienti"),
                                             this,
                                             campo,
                                             QStringLiteral("txtRagioneSociale"),
                                             QStringLiteral("txtCodiceCliente"),
                                             {{QStringLiteral("TipoForm"), QStringLiteral("F")}});
            });
        } else {
            CollegaF4(*m_campi, campo, ricercaCheModifica([tipo = c.tipo](clsRicerca &r, const QString &t) {
                return r.F4Spedizioni(t, dbTrasporto(), tipo);
            }));
            suF3Trasporto(campo, [] { (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuDatiDDT")); });
        }
    }

    // Packages and the three totals: the rows' totals proposed while the field holds 0.
    m_campi->aggiungi(ui->txtNumColli, A::Campo, F::NumeroNegativo);
    m_campi->alFocus(ui->txtNumColli, [this] {
        if (MyCdbl(ui->txtNumColli->text()) == 0) {
            Calcola_Pesi_Volumi();
            ui->txtNumColli->setText(FormattaNumero(m_pesiVolumi.colli, 0));
        }
        stato(QStringLiteral(" Inserire il numero dei colli trasportati"));
    });
    m_campi->allUscita(ui->txtNumColli, [this] {
        if (ui->txtNumColli->text().trimmed().isEmpty())
            ui->txtNumColli->setText(QStringLiteral("0"));
    });
    const struct
    {
        QLineEdit *campo;
        double PesiVolumi::*totale;
        const char *stato;
    } totali[] = {
        {ui->txtPesoLordo, &PesiVolumi::pesoLordo, " Digitare il Peso Lordo totale della merce"},
        {ui->txtPesoNetto, &PesiVolumi::pesoNetto, " Digitare il peso netto totale della merce"},
        {ui->txtVolume, &PesiVolumi::volume, " Digitare il volume totale della merce"},
    };
    for (const auto &t : totali) {
        QLineEdit *campo = t.campo;
        m_campi->aggiungi(campo, A::Decimali3);
        m_campi->alFocus(campo, [this, campo, totale = t.totale, testo = QString::fromUtf8(t.stato)] {
            if (MyCdbl(campo->text()) == 0) {
                Calcola_Pesi_Volumi();
                campo->setText(FormattaQuantita(m_pesiVolumi.*totale, 3));
                campo->selectAll();
            }
            stato(testo);
        });
        m_campi->allUscita(campo, [campo] { campo->setText(FormattaNumero(MyCdbl(campo->text()), 3)); });
    }
    // The referred DDT (the expected fulfilment date on orders, commitments and quotes) and the
    // counterpart's own document.
    m_campi->alFocus(ui->txtDataDDT, [this] {
        stato(m_doc->tipo().didascaliaDataDDT.isEmpty()
                  ? QStringLiteral(" Digitare la data del documento di trasporto di riferimento")
                  : QStringLiteral(" Digitare la data prevista evasione del documento"));
    });
    m_campi->alFocus(ui->txtNumeroDDT, [this] {
        stato(QStringLiteral(" Digitare il numero del documento di trasporto di riferimento"));
    });
    m_campi->alFocus(ui->txtSerieDDT,
                     [this] { stato(QStringLiteral(" Digitare la serie del documento di trasporto di riferimento")); });
    m_campi->validazione(ui->txtSerieDDT, [this] {
        const QString serie = ui->txtSerieDDT->text().toUpper();
        if (serie != ui->txtSerieDDT->text())
            ui->txtSerieDDT->setText(serie);
        return true;
    });
    m_campi->alFocus(ui->txtDataDocCon, [this] { stato(QStringLiteral(" Data documento controparte")); });
    m_campi->alFocus(ui->txtNumeroDocCon, [this] { stato(QStringLiteral(" Numero documento controparte")); });
    m_campi->aggiungi(ui->txtColli, A::Campo, F::SoloNumeri);
    m_campi->alFocus(ui->txtColli, [this] { stato(QStringLiteral(" Numero di colli")); });
    m_campi->alFocus(ui->chkFattRiep, [this] {
        stato(QStringLiteral(" Indicare se il documento di trasporto deve essere riepilogato in fattura."));
    });

    // Departure date and time: today and now proposed into an empty field.
    m_campi->alFocus(ui->txtDataRif, [this] {
        if (!ui->txtDataRif->data().isValid())
            ui->txtDataRif->setText(TestoData(QDate::currentDate()));
        stato(QStringLiteral(" Data di partenza della merce"));
    });
    m_campi->validazione(ui->txtDataRif, [this] { return VerificaDataCampo(ui->txtDataRif); });
    // The masked box shows "__.__" when empty; its text then is the bare separator.
    m_campi->alFocus(ui->txtOraRif, [this] {
        if (ui->txtOraRif->displayText() == VerificaDate::MascheraVuotaOra)
            ui->txtOraRif->setText(QTime::currentTime().toString(QStringLiteral("hh.mm")));
        stato(QStringLiteral(" Digitare l'ora di partenza"));
    });
    m_campi->validazione(ui->txtOraRif, [this] {
        QString ora = ui->txtOraRif->displayText();
        if (!VerificaDate::VerificaOra(ora)) {
            avvisi().beep();
            return false;
        }
        if (ora != VerificaDate::MascheraVuotaOra && ora != ui->txtOraRif->text())
            ui->txtOraRif->setText(ora);
        return true;
    });

    // Agents.
    for (QLineEdit *campo : {ui->txtCodAgente, ui->txtCodSubagente}) {
        const bool sub = campo == ui->txtCodSubagente;
        m_campi->aggiungi(campo, A::SalvaValore, F::SoloNumeri);
        m_campi->alFocus(campo, [this, sub] {
            stato(sub ? QStringLiteral(" Codice del subagente (F4 = Lista) (F5 = Esegue programma)")
                      : QStringLiteral(
                          " Codice dell'agente (Premere F4 per la lista dei codici) (Premere F3 per inserire un "
                          "nuovo agente)"));
        });
        m_campi->validazione(campo, [this, sub] { return validaAgente(sub); });
        CollegaF4(*m_campi, campo, ricercaCheModifica([](clsRicerca &r, const QString &t) {
            return r.F4CliFor(t, dbTrasporto(), QStringLiteral("A"));
        }));
        suF3Trasporto(campo, [this, campo] {
            (void) ApriFinestraCollegata(QStringLiteral("frmAgenti"),
                                         this,
                                         campo,
                                         QStringLiteral("txtRagioneSociale"),
                                         QStringLiteral("txtCodiceAgente"));
        });
    }
    // A code typed in the agent opens the subagent; one typed in the subagent its bracket.
    connect(ui->txtCodAgente, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.trimmed().isEmpty())
            return;
        for (QWidget *w : {static_cast<QWidget *>(ui->txtCodSubagente),
                           static_cast<QWidget *>(ui->lblSubagente),
                           static_cast<QWidget *>(ui->txtScaglioneSubagente)})
            ColoraControlliAttivi(w);
    });
    connect(ui->txtCodSubagente, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!t.trimmed().isEmpty())
            ColoraControlliAttivi(ui->txtScaglioneSubagente);
    });
    for (QLineEdit *campo : {ui->txtScaglioneProvv, ui->txtScaglioneSubagente}) {
        const bool sub = campo == ui->txtScaglioneSubagente;
        m_campi->aggiungi(campo, A::Campo);
        soloScaglione(campo);
        m_campi->alFocus(campo, [this, sub] {
            stato(sub ? QStringLiteral(" Scaglione di provvigione assegnato al subagente in anagrafica clienti (Valori "
                                       "ammessi 0-9,N)")
                      : QStringLiteral(" Scaglione di provvigione del cliente da utilizzare (Valori ammessi 0-9,N)"));
        });
        m_campi->allUscita(campo, [this] { leggiTrasportoAgenti(); });
    }
    connect(ui->cmbCalcoloProvv, &QComboBox::currentIndexChanged, this, [this] { cmbCalcoloProvv_Click(); });
}

void frmDocumentiVendita::abilitaAgentiDaParametri()
{
    const ParametriDocumento &p = m_doc->parametri();
    if (!p.gestioneProvvigioni)
        for (QWidget *w : {static_cast<QWidget *>(ui->lblAgente),
                           static_cast<QWidget *>(ui->txtCodAgente),
                           static_cast<QWidget *>(ui->txtRagAgente),
                           static_cast<QWidget *>(ui->lblSubagente),
                           static_cast<QWidget *>(ui->txtCodSubagente),
                           static_cast<QWidget *>(ui->txtRagSubagente),
                           static_cast<QWidget *>(ui->lblCalcoloProvv),
                           static_cast<QWidget *>(ui->cmbCalcoloProvv),
                           static_cast<QWidget *>(ui->lblScaglioneProvv),
                           static_cast<QWidget *>(ui->txtScaglioneProvv),
                           static_cast<QWidget *>(ui->txtScaglioneSubagente)})
            ColoraControlliInattivi(w);
    ui->txtFlagMezzo->hide();
}

void frmDocumentiVendita::azzeraTrasportoAgenti()
{
    const bool prima = m_mostrando;
    m_mostrando = true;
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCodSubagente),
                       static_cast<QWidget *>(ui->lblSubagente),
                       static_cast<QWidget *>(ui->txtScaglioneSubagente)})
        ColoraControlliInattivi(w);
    ui->cmbCalcoloProvv->setCurrentIndex(0);
    cmbCalcoloProvv_Click();
    ui->txtScaglioneProvv->clear();
    ui->txtScaglioneSubagente->clear();
    ui->txtFlagMezzo->clear();
    m_pesiVolumi = {};
    m_mostrando = prima;
    leggiTrasportoAgenti();
}

void frmDocumentiVendita::leggiTrasportoAgenti()
{
    TestataDocumento &t = m_doc->testata();
    t.agente = ui->txtCodAgente->text().trimmed();
    t.ragioneAgente = ui->txtRagAgente->text();
    t.subagente = ui->txtCodSubagente->text().trimmed();
    t.ragioneSubagente = ui->txtRagSubagente->text();
    t.scaglioneProvvigioni = ui->txtScaglioneProvv->text().trimmed();
    t.scaglioneSubagente = ui->txtScaglioneSubagente->text().trimmed();
    t.mezzoTrasporto = MyCdbl(ui->txtFlagMezzo->text());
    t.dataPartenza = ui->txtDataRif->data();
    QString ora = ui->txtOraRif->displayText();
    t.oraPartenza = ora != VerificaDate::MascheraVuotaOra && VerificaDate::VerificaOra(ora)
                        ? QTime::fromString(ora, QStringLiteral("hh.mm"))
                        : QTime();
}

void frmDocumentiVendita::mostraTrasportoAgenti()
{
    const TestataDocumento &t = m_doc->documento().testata;
    const bool prima = m_mostrando;
    m_mostrando = true;
    ui->txtCodAgente->setText(t.agente);
    ui->txtRagAgente->setText(t.ragioneAgente);
    ui->txtCodSubagente->setText(t.subagente);
    ui->txtRagSubagente->setText(t.ragioneSubagente);
    ui->txtScaglioneProvv->setText(t.scaglioneProvvigioni);
    ui->txtScaglioneSubagente->setText(t.scaglioneSubagente);
    ui->txtFlagMezzo->setText(t.codMezzo.trimmed().isEmpty() && t.mezzoTrasporto == 0
                                  ? QString()
                                  : QString::number(qRound(t.mezzoTrasporto)));
    ui->txtDataRif->setText(TestoData(t.dataPartenza));
    ui->txtOraRif->setText(t.oraPartenza.isValid() ? t.oraPartenza.toString(QStringLiteral("hh.mm")) : QString());
    m_mostrando = prima;
    ricordaCodiciMostrati();
}

void frmDocumentiVendita::Calcola_Pesi_Volumi()
{
    m_pesiVolumi = CalcolaPesiVolumi(m_doc->righe());
}

bool frmDocumentiVendita::validaCodiceTrasporto(QLineEdit *campo)
{
    CodiceTrasporto tipo = CodiceTrasporto::Vettore;
    QLineEdit *descrizione = ui->txtRagVettore;
    QString spedizione;
    if (campo == ui->txtCodAspettoBeni) {
        tipo = CodiceTrasporto::AspettoBeni;
        descrizione = ui->txtDesAspettoBeni;
        spedizione = QStringLiteral("A");
    } else if (campo == ui->txtCodCausale) {
        tipo = CodiceTrasporto::Causale;
        descrizione = ui->txtDesCausale;
        spedizione = QStringLiteral("C");
    } else if (campo == ui->txtCodPorto) {
        tipo = CodiceTrasporto::Porto;
        descrizione = ui->txtDesPorto;
        spedizione = QStringLiteral("P");
    } else if (campo == ui->txtCodMezzo) {
        tipo = CodiceTrasporto::Mezzo;
        descrizione = ui->txtDesMezzo;
        spedizione = QStringLiteral("M");
    }
    // Letters (part of a description) open the lookup with them; its answer is checked here.
    if (ContieneNonCifre(campo->text().trimmed())) {
        ApriRicercaDaCampo(campo,
                           ricercaCheModifica([spedizione](clsRicerca &r, const QString &t) {
                               return spedizione.isEmpty() ? r.F4Vettori(t, dbTrasporto())
                                                           : r.F4Spedizioni(t, dbTrasporto(), spedizione);
                           }),
                           {});
    }
    // A code the window itself put there (the stored document's, the counterpart's, the
    // causal's) or one unchanged since the field was entered is not sought again: the carrier's
    // name stays as the user edited it.
    if (codiceMostrato(campo) || (CampoInvariato(campo) && !descrizione->text().isEmpty()))
        return true;
    const EsitoCodice e = ValidaCodiceTrasporto(m_db, tipo, campo->text(), didascalia());
    switch (e.stato) {
    case EsitoCodice::Vuoto:
        descrizione->clear();
        if (tipo == CodiceTrasporto::Mezzo)
            ui->txtFlagMezzo->clear();
        break;
    case EsitoCodice::Trovato:
        if (campo->text() != e.codice)
            campo->setText(e.codice);
        descrizione->setText(e.descrizione);
        if (tipo == CodiceTrasporto::Mezzo)
            ui->txtFlagMezzo->setText(QString::number(qRound(e.mezzo)));
        break;
    case EsitoCodice::NonTrovato:
    case EsitoCodice::Errore:
        return false;
    }
    m_codiciMostrati.insert(campo, {campo->text(), descrizioneCodice(campo)->text()});
    leggiTestata();
    return true;
}

bool frmDocumentiVendita::validaAgente(bool subagente)
{
    QLineEdit *campo = subagente ? ui->txtCodSubagente : ui->txtCodAgente;
    QLineEdit *nome = subagente ? ui->txtRagSubagente : ui->txtRagAgente;
    if (ContieneNonCifre(campo->text().trimmed()))
        ApriRicercaDaCampo(campo,
                           ricercaCheModifica([](clsRicerca &r, const QString &t) {
                               return r.F4CliFor(t, dbTrasporto(), QStringLiteral("A"));
                           }),
                           {});
    if (codiceMostrato(campo))
        return true;
    const bool invariato = CampoInvariato(campo);
    const EsitoCodice e = ValidaAgenteDocumento(m_db, subagente, campo->text(), didascalia());
    switch (e.stato) {
    case EsitoCodice::NonTrovato:
    case EsitoCodice::Errore:
        return false;
    case EsitoCodice::Vuoto:
        campo->clear();
        nome->clear();
        if (subagente)
            ui->txtScaglioneSubagente->setText(QStringLiteral("0"));
        else
            ui->cmbCalcoloProvv->setCurrentIndex(0);
        break;
    case EsitoCodice::Trovato:
        if (campo->text() != e.codice)
            campo->setText(e.codice);
        if (invariato && !nome->text().isEmpty())
            break;
        nome->setText(e.descrizione);
        if (subagente) {
            if (ui->txtScaglioneSubagente->text().trimmed().isEmpty())
                ui->txtScaglioneSubagente->setText(QStringLiteral("0"));
        } else {
            ui->cmbCalcoloProvv->setCurrentIndex(e.perArticolo ? 0 : 1);
        }
        break;
    }
    m_codiciMostrati.insert(campo, {campo->text(), descrizioneCodice(campo)->text()});
    leggiTrasportoAgenti();
    return true;
}

// The counterpart brought its agent and subagent with their brackets: their names and the
// agent's way of computing commissions follow.
void frmDocumentiVendita::dopoControparteAgenti()
{
    const ParametriDocumento &p = m_doc->parametri();
    const auto valida = [this](bool sub) {
        QLineEdit *campo = sub ? ui->txtCodSubagente : ui->txtCodAgente;
        QLineEdit *nome = sub ? ui->txtRagSubagente : ui->txtRagAgente;
        const EsitoCodice e = ValidaAgenteDocumento(m_db, sub, campo->text(), didascalia());
        const bool prima = m_mostrando;
        m_mostrando = true;
        if (e.stato == EsitoCodice::Trovato) {
            campo->setText(e.codice);
            nome->setText(e.descrizione);
            if (!sub)
                ui->cmbCalcoloProvv->setCurrentIndex(e.perArticolo ? 0 : 1);
            else if (ui->txtScaglioneSubagente->text().trimmed().isEmpty())
                ui->txtScaglioneSubagente->setText(QStringLiteral("0"));
        } else if (e.stato == EsitoCodice::Vuoto) {
            nome->clear();
            if (!sub)
                ui->cmbCalcoloProvv->setCurrentIndex(0);
        }
        m_mostrando = prima;
    };
    if (ui->txtCodiceCliente->text().trimmed().isEmpty()) {
        valida(false);
        valida(true);
        ui->cmbCalcoloProvv->setCurrentIndex(0);
    } else {
        if (p.gestioneProvvigioni)
            valida(false);
        if (p.gestioneProvvigioniSub)
            valida(true);
    }
    ricordaCodiciMostrati();
    leggiTrasportoAgenti();
}

void frmDocumentiVendita::cmbCalcoloProvv_Click()
{
    const bool perCliente = provvigioniPerCliente();
    const bool sub = m_doc->parametri().gestioneProvvigioniSub;
    const auto applica = [perCliente](QWidget *w) {
        if (perCliente)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    };
    applica(ui->txtScaglioneProvv);
    if (sub)
        applica(ui->txtScaglioneSubagente);
    segnaModificato();
}

bool frmDocumentiVendita::provvigioniPerCliente() const
{
    return ui->cmbCalcoloProvv->currentIndex() == 1;
}

// The code and the description beside it as the window last showed them (a code typed again
// after another one was chosen is sought again).
bool frmDocumentiVendita::codiceMostrato(QLineEdit *campo) const
{
    const QString testo = campo->text().trimmed();
    const QString descrizione = descrizioneCodice(campo)->text();
    if (m_codiciMostrati.contains(campo) && m_codiciMostrati.value(campo).first.trimmed() == testo
        && m_codiciMostrati.value(campo).second == descrizione)
        return true;
    const auto &causale = m_doc->causale();
    return campo == ui->txtCodCausale && causale && !testo.isEmpty() && causale->codCausaleTrasporto.trimmed() == testo
           && causale->desCausaleTrasporto == descrizione;
}

QLineEdit *frmDocumentiVendita::descrizioneCodice(QLineEdit *campo) const
{
    if (campo == ui->txtCodAspettoBeni)
        return ui->txtDesAspettoBeni;
    if (campo == ui->txtCodCausale)
        return ui->txtDesCausale;
    if (campo == ui->txtCodPorto)
        return ui->txtDesPorto;
    if (campo == ui->txtCodMezzo)
        return ui->txtDesMezzo;
    if (campo == ui->txtCodVettore)
        return ui->txtRagVettore;
    if (campo == ui->txtCodAgente)
        return ui->txtRagAgente;
    return ui->txtRagSubagente;
}

void frmDocumentiVendita::ricordaCodiciMostrati()
{
    for (QLineEdit *c : {ui->txtCodAspettoBeni,
                         ui->txtCodCausale,
                         ui->txtCodPorto,
                         ui->txtCodMezzo,
                         ui->txtCodVettore,
                         ui->txtCodAgente,
                         ui->txtCodSubagente})
        m_codiciMostrati.insert(c, {c->text(), descrizioneCodice(c)->text()});
}
