/*
 * Holds what the production windows share: filling their combos, checking header codes against the
 * company database, wiring the deposit fields and opening print windows by name. The code checks
 * follow one path: let the field pass while a lookup runs or when it is blank, refuse non-digits,
 * write the formatted code back, then read the record and show its description or warn. Their
 * boolean result is what the field validations in CollegaDepositiProduzione hand to the field
 * manager. The database and the lookup flag come from the current session, so a session must exist
 * before these are used.
 */
#include "production/ui/StrumentiProduzione.h"

#include "production/ValorizzazioneDiba.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "lookup/ui/clsRicerca.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/ControlliForm.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Formattazione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

// Asked of the session at each call and not cached here, so it follows the session that is current
// at that moment.
DatabaseAzienda &dbAzienda()
{
    return Sessione::corrente().database();
}

void StrumentoNonDisponibile(QAction *strumento)
{
    if (!strumento)
        return;
    const QString t = QStringLiteral("Non ancora disponibile");
    strumento->setEnabled(false);
    strumento->setToolTip(t);
    strumento->setStatusTip(t);
}

QWidget *ApriStampaModale(const QString &finestra)
{
    // A name the registry cannot create yields null, which the caller has to expect.
    QWidget *w = RegistroFinestre::crea(finestra);
    if (!w)
        return nullptr;
    // The window deletes itself when closed, so the returned pointer must not be used after that.
    // Being modal only blocks input to the other windows: show() returns at once, and the caller
    // goes on while the window is still open.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    return w;
}

void AvvisoRiga(const QString &testo, const QString &titolo, QWidget *campo)
{
    avvisi().beep();
    mostraAvviso(testo, titolo);
    // A disabled widget cannot take the focus, so it is left where it is in that case. A null
    // field gives the warning alone.
    if (campo && campo->isEnabled())
        campo->setFocus(Qt::OtherFocusReason);
}

void RiempiCombiRigaDistinta(QComboBox *valorizzazione,
                             QComboBox *scarico,
                             QComboBox *sfrido,
                             const QList<QPair<QString, QString>> &listini)
{
    // Each combo is emptied before it is filled, so a second call does not double the entries.
    // Clearing also drops the selection, so a row's stored codes have to be selected after this
    // call, for instance with SelezionaCodice.
    sfrido->clear();
    sfrido->addItem(QStringLiteral("No"), QStringLiteral("N"));
    sfrido->addItem(QStringLiteral("Si"), QStringLiteral("S"));
    scarico->clear();
    scarico->addItem(QStringLiteral("Articolo e comp."), QStringLiteral("S"));
    scarico->addItem(QStringLiteral("Solo articolo"), QStringLiteral("N"));
    scarico->addItem(QStringLiteral("Solo compon."), QStringLiteral("0"));
    valorizzazione->clear();
    valorizzazione->addItem(QStringLiteral("Costo standard"), QStringLiteral("S"));
    valorizzazione->addItem(QStringLiteral("Ultimo costo acq."), QStringLiteral("U"));
    valorizzazione->addItem(QStringLiteral("Prezzo medio"), QStringLiteral("M"));
    valorizzazione->addItem(QStringLiteral("Costo fornitore primario"), QStringLiteral("F"));
    // Each list carries its number as data: the caption is only what the user reads.
    for (const auto &[numero, descrizione] : listini)
        valorizzazione->addItem(QStringLiteral("Prz Listino ") + numero, numero);
    for (QComboBox *c : {sfrido, scarico, valorizzazione})
        c->setCurrentIndex(0);
}

// The codes are those of RiempiCombiRigaDistinta, though some captions differ, so code that reads
// the result must go by the item data and not by the text. With `listini` false the database is
// not read.
void RiempiCombiForzatura(QComboBox *valorizzazione, QComboBox *scarico, bool listini)
{
    valorizzazione->clear();
    const std::pair<const char *, const char *> fissi[] = {{"Invariato", ""},
                                                           {"Costo standard", "S"},
                                                           {"Ult.costo acq.", "U"},
                                                           {"Prezzo medio", "M"},
                                                           {"Forn.primario", "F"}};
    for (const auto &[testo, codice] : fissi)
        valorizzazione->addItem(QString::fromUtf8(testo), QString::fromUtf8(codice));
    // A price list's entry carries its number as data, whatever its caption.
    if (listini)
        for (const auto &[testo, numero] : ValorizzazioneDiba::VociListini(dbAzienda()))
            valorizzazione->addItem(testo, numero);
    scarico->clear();
    const std::pair<const char *, const char *> scarichi[] = {{"Invariato", ""},
                                                              {"Artic. e comp.", "S"},
                                                              {"Solo articolo", "N"},
                                                              {"Solo compon.", "0"}};
    for (const auto &[testo, codice] : scarichi)
        scarico->addItem(QString::fromUtf8(testo), QString::fromUtf8(codice));
    valorizzazione->setCurrentIndex(0);
    scarico->setCurrentIndex(0);
}

void CollegaDepositiProduzione(GestoreCampi &campi,
                               QWidget *finestra,
                               const CampiDepositiProduzione &d,
                               bool ancheDopoRifiuto)
{
    // The descriptions are filled by the checks and not typed, hence the inactive look.
    for (QLineEdit *w : {d.desProdottiFiniti, d.desComponenti})
        ColoreControlloInattivo(w);
    for (QLineEdit *c : {d.prodottiFiniti, d.componenti})
        campi.aggiungi(c, GestoreCampi::Aspetto::SalvaValore);
    // The lambda copies the struct of pointers, so the caller's `d` may go out of scope, but the
    // window and its fields must outlive the validation.
    campi.validazione(d.prodottiFiniti, [finestra, d, ancheDopoRifiuto] {
        // The check runs first because it rewrites the code in its six-digit form, which is what
        // the components field then receives. A blank finished-goods field also passes the check,
        // so the test below asks for text before copying. A components code already typed is kept.
        const bool ok = ValidaDepositoProduzione(d.prodottiFiniti, d.desProdottiFiniti, finestra->windowTitle());
        // The components come from the same deposit unless told otherwise.
        if ((ok || ancheDopoRifiuto) && d.componenti->text().trimmed().isEmpty()
            && !d.prodottiFiniti->text().trimmed().isEmpty()) {
            // Setting the text alone would leave the description blank, so the copied code is
            // checked too. That result is dropped: the answer concerns the finished-goods field
            // being left.
            d.componenti->setText(d.prodottiFiniti->text());
            (void) ValidaDepositoProduzione(d.componenti, d.desComponenti, finestra->windowTitle());
        }
        return ok;
    });
    campi.validazione(d.componenti, [finestra, d] {
        return ValidaDepositoProduzione(d.componenti, d.desComponenti, finestra->windowTitle());
    });
    for (QLineEdit *c : {d.prodottiFiniti, d.componenti})
        CollegaF4(campi, c, [](clsRicerca &r, const QString &t) { return r.F4Depositi(t, dbAzienda().parametri()); });
    CollegaEtichettaF4(d.etichettaProdottiFiniti, d.prodottiFiniti);
    CollegaEtichettaF4(d.etichettaComponenti, d.componenti);
}

bool DepositiDaF3(QWidget *finestra, QWidget *attivo, const CampiDepositiProduzione &d)
{
    if (attivo != d.prodottiFiniti && attivo != d.componenti)
        return false;
    // The cast holds because `attivo` has just been matched with one of the two line edits.
    ApriFinestraCollegata(QStringLiteral("frmDepositi"),
                          finestra,
                          static_cast<QLineEdit *>(attivo),
                          QStringLiteral("txtDescrizione"),
                          QStringLiteral("txtCodice"));
    return true;
}

bool SelezionaCodice(QComboBox *combo, const QString &codice)
{
    // The search is on the item data, not the caption, and blanks around a stored code are
    // ignored. In the unload combo of a bill row, "0 " becomes "0" and selects index 2, "Solo
    // compon.".
    const int i = combo->findData(codice.trimmed());
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

bool ValidaCausaleProduzione(QLineEdit *codice, QLineEdit *descrizione, const QString &titolo)
{
    // A running lookup counts as a pass and leaves both fields untouched, so moving to it is not
    // stopped by a half-typed code.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = codice->text().trimmed();
    if (t.isEmpty()) {
        descrizione->clear();
        return true;
    }
    // A code with anything but digits is refused without a message, and the text stays as typed.
    if (ContieneNonCifre(t))
        return false;
    // The formatted code is both the key read and the text shown, so it is written back before the
    // search and stays visible, selected for overtyping, when no record is found.
    const QString k = FormattaCodice3Cifre(t);
    codice->setText(k);
    const auto r = RicercaChiave::leggi(dbAzienda(),
                                        QStringLiteral("Causali di Magazzino"),
                                        {k},
                                        {QStringLiteral("Descrizione Causale")});
    if (!r) {
        descrizione->clear();
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."),
                     titolo + QStringLiteral(" - Codice causale"));
        codice->selectAll();
        return false;
    }
    descrizione->setText(r->VT(0));
    return true;
}

bool ValidaCommessoProduzione(QLineEdit *codice, QLineEdit *ragioneSociale, const QString &titolo)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = codice->text().trimmed();
    if (t.isEmpty()) {
        codice->clear();
        ragioneSociale->clear();
        return true;
    }
    if (ContieneNonCifre(t))
        return false;
    // Same steps as for a movement reason, but with six digits and the common registry.
    const QString k = FormattaCodice6Cifre(t);
    codice->setText(k);
    const auto r = RicercaChiave::leggi(dbAzienda(),
                                        QStringLiteral("Anagrafiche Comuni"),
                                        {k},
                                        {QStringLiteral("Ragione Sociale")});
    if (!r) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), titolo);
        codice->selectAll();
        return false;
    }
    ragioneSociale->setText(r->VT(0));
    return true;
}

bool ValidaDateProduzione(const TextBoxDate *registrazione,
                          const TextBoxDate *documento,
                          QWidget *campo,
                          const QString &titolo)
{
    const QDate reg = registrazione->data();
    const QDate doc = documento->data();
    // Only two valid dates are compared, so a missing one passes. With registration on 10 March, a
    // document of the 10th is accepted and one of the 11th refused.
    if (reg.isValid() && doc.isValid() && doc > reg) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("La data documento e' maggiore della data di registrazione."),
                     titolo + QStringLiteral(" - Data documento"));
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

QPair<QString, QString> CausaliProduzionePredefinite()
{
    const auto r = RicercaChiave::primoRecord(dbAzienda(),
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Codice causale carico produzione"),
                                               QStringLiteral("Codice causale scarico produzione")});
    // Load reason first, unload second, in the order of the fields requested. Without a company
    // record both are empty, so the caller must cope with having no default.
    return r ? qMakePair(r->VT(0).trimmed(), r->VT(1).trimmed()) : QPair<QString, QString>{};
}

bool ValidaDepositoProduzione(QLineEdit *codice, QLineEdit *descrizione, const QString &titolo)
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = codice->text().trimmed();
    if (t.isEmpty()) {
        descrizione->clear();
        return true;
    }
    if (ContieneNonCifre(t))
        return false;
    const QString k = FormattaCodice6Cifre(t);
    codice->setText(k);
    const QString d = GetDescrizioneDeposito(dbAzienda(), k);
    // Null means not found. The test is not isEmpty(), so a deposit whose description is empty but
    // not null is still accepted.
    if (d.isNull()) {
        descrizione->clear();
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice deposito non in archivio."), titolo);
        codice->selectAll();
        return false;
    }
    descrizione->setText(d);
    return true;
}
