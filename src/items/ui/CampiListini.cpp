/*
 * Gives the price-list windows their common behaviour by attaching checks, lookups and
 * descriptions to line edits the form already owns. On leaving a field its check normalises the
 * text, looks the code up and fills the description, or warns and returns false to refuse it. The
 * group, supplier and list checks stand aside while the session says a lookup is running. Once the
 * fields are set up, a window reads the selection and the rules back and passes its batch to
 * esegui, which turns progress calls into a cancellable window and the outcome into a row count or
 * a message.
 */
#include "items/ui/CampiListini.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheTabelle.h"
#include "items/AnagraficaArticoli.h"
#include "items/AnagraficaListini.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// Asked for at the moment of use, so the stored checks and lookups hold no database reference of
// their own.
DatabaseAzienda &db()
{
    return Sessione::corrente().database();
}

bool ricercaInCorso()
{
    return Sessione::corrente().consegna.RicercaInCorso;
}

// A text that is not a number opens the field's lookup with it, once the check is over.
void apriRicercaDopo(QObject *contesto, QLineEdit *campo)
{
    // A zero timer fires when control is back in the event loop, so the check that asked for the
    // lookup has returned by then. With contesto as context, the call is dropped if that object is
    // destroyed first.
    QTimer::singleShot(0, contesto, [campo] {
        // The event can live on the stack because sendEvent delivers it before returning and does
        // not take ownership.
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &f4);
    });
}

// F4 (no Shift) on a field runs an action in place of the field's own handling.
class FiltroF4 : public QObject
{
public:
    // The watched field is also the parent, so the filter lives exactly as long as the field it
    // serves.
    FiltroF4(QObject *campo, std::function<void()> azione)
        : QObject(campo)
        , m_azione(std::move(azione))
    {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() == Qt::Key_F4 && !(k->modifiers() & Qt::ShiftModifier)) {
                m_azione();
                // Returning true ends the event here, so the field never sees this F4. With Shift
                // held the key takes the normal path below.
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_azione;
};

} // namespace

// The window owns this object as its QObject parent. The field manager is held by reference and
// must outlive it, since the buttons and setup methods go on using it.
CampiListini::CampiListini(QDialog *finestra, GestoreCampi &campi)
    : QObject(finestra)
    , m_finestra(finestra)
    , m_campi(campi)
{}

void CampiListini::articolo(QLineEdit *codice, QLineEdit *descrizione)
{
    descrizione->setEnabled(false);
    m_campi.aggiungi(codice, GestoreCampi::Aspetto::Campo);
    codice->setMaxLength(25);
    m_campi.validazione(codice, [codice, descrizione] {
        // The barcode conversion works on the field itself, so it comes before the text is
        // trimmed, put in upper case and read into k.
        ConvertiBarcodeCampo(codice);
        codice->setText(codice->text().trimmed().toUpper());
        const QString k = codice->text();
        // An empty code is a valid entry, meaning no bound, so it passes without a query and takes
        // the old description away.
        if (k.isEmpty()) {
            descrizione->clear();
            return true;
        }
        if (!EsisteArticolo(db(), k)) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("CODICE ARTICOLO non in archivio."), QStringLiteral("STAMPA - Codice articolo"));
            codice->selectAll();
            return false;
        }
        descrizione->setText(GetDescrizioneArticolo(db(), k));
        return true;
    });
    CollegaF4(m_campi, codice, [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, db().parametri()); });
}

// Finds the fields by object name, so a form that uses this must name all nine of them exactly as
// written here.
void CampiListini::selezione()
{
    articolo(campo("txtDaCodiceArticolo"), campo("txtDaDescrizioneArticolo"));
    articolo(campo("txtACodiceArticolo"), campo("txtADescrizioneArticolo"));
    gruppo(campo("txtCodiceGruppo"),
           campo("txtDescrizioneGruppo"),
           campo("txtCodiceSottogruppo"),
           campo("txtDescrizioneSottogruppo"));
    fornitore(campo("txtCodiceFornitore"), campo("txtRagioneSocialeFornitore"));
}

// Although const, this writes the trimmed text back into the widgets, so the window shows what the
// batch receives.
SelezioneListini CampiListini::leggiSelezione() const
{
    const auto testo = [this](const char *nome) {
        QLineEdit *e = campo(nome);
        e->setText(e->text().trimmed());
        return e->text();
    };
    // The five values are all texts matched by position, so two swapped lines would still compile
    // and select the wrong items.
    return {testo("txtDaCodiceArticolo"),
            testo("txtACodiceArticolo"),
            testo("txtCodiceGruppo"),
            testo("txtCodiceSottogruppo"),
            testo("txtCodiceFornitore")};
}

QLineEdit *CampiListini::campo(const char *nome) const
{
    auto *e = m_finestra->findChild<QLineEdit *>(QLatin1String(nome));
    // A misspelt or absent object name stops here in a debug build, before the null pointer
    // reaches a setup method.
    Q_ASSERT(e);
    return e;
}

void CampiListini::gruppo(QLineEdit *gruppo, QLineEdit *descrizione, QLineEdit *sottogruppo, QLineEdit *desSottogruppo)
{
    descrizione->setEnabled(false);
    desSottogruppo->setEnabled(false);
    gruppo->setMaxLength(2);
    sottogruppo->setMaxLength(3);
    m_campi.aggiungi(gruppo, GestoreCampi::Aspetto::Campo);
    m_campi.aggiungi(sottogruppo, GestoreCampi::Aspetto::Campo);
    // The lambda copies the pointers because it is stored and runs long after this method has
    // returned. The same goes for the subgroup check and the lookup action.
    const auto validaGruppo = [this, gruppo, descrizione] {
        if (ricercaInCorso())
            return true;
        const QString g = gruppo->text().trimmed().toUpper();
        gruppo->setText(g);
        if (g.isEmpty()) {
            descrizione->clear();
            return true;
        }
        const auto d = AnagraficaArticoli(db()).descrizioneGruppo(g);
        if (!d) {
            avvisi().beep();
            mostraAvviso(m_testi.gruppo, m_testi.titoloGruppo);
            gruppo->selectAll();
            return false;
        }
        descrizione->setText(*d);
        return true;
    };
    const auto validaSottogruppo = [this, gruppo, sottogruppo, desSottogruppo] {
        if (ricercaInCorso())
            return true;
        const QString s = sottogruppo->text().trimmed().toUpper();
        sottogruppo->setText(s);
        if (s.isEmpty()) {
            desSottogruppo->clear();
            return true;
        }
        // A subgroup is looked up together with the group now in its field, so the same subgroup
        // code can be accepted under one group and refused under another.
        const auto d = AnagraficaArticoli(db()).descrizioneSottogruppo(gruppo->text().trimmed(), s);
        if (!d) {
            avvisi().beep();
            mostraAvviso(m_testi.sottogruppo, m_testi.titoloSottogruppo);
            // A refused subgroup is emptied, whereas a refused group stays in its field, selected
            // for retyping.
            sottogruppo->clear();
            return false;
        }
        desSottogruppo->setText(*d);
        return true;
    };
    m_campi.validazione(gruppo, validaGruppo);
    m_campi.validazione(sottogruppo, validaSottogruppo);
    // The group lookup answers both: the group in its first two characters, the subgroup in
    // characters 4 to 6.
    const auto cerca = [this, gruppo, sottogruppo, desSottogruppo, validaGruppo, validaSottogruppo] {
        ApriRicercaDaCampo(
            gruppo,
            [](clsRicerca &r, const QString &t) { return r.F4Gruppi(t, db().parametri()); },
            [this, gruppo, sottogruppo, desSottogruppo, validaGruppo, validaSottogruppo] {
                m_finestra->activateWindow();
                const QString r = gruppo->text();
                // The group is written before the subgroup is checked, because validaSottogruppo
                // reads it from the field. The full answer was copied to r first, as this line
                // overwrites it.
                gruppo->setText(r.left(2).trimmed());
                (void) validaGruppo();
                // Positions count from 0: of a text such as "AB-012", left(2) is "AB" and mid(3,
                // 3) is "012". A text of three characters or fewer yields an empty subgroup.
                const QString s = r.mid(3, 3).trimmed();
                sottogruppo->setText(s);
                if (s.isEmpty())
                    desSottogruppo->clear();
                else
                    (void) validaSottogruppo();
                gruppo->setFocus(Qt::OtherFocusReason);
            });
    };
    // F4 in either field opens the same group lookup, started from the group field. Qt asks the
    // filter installed last first, so this one sees the key ahead of those installed earlier.
    for (QLineEdit *e : {gruppo, sottogruppo}) {
        auto *filtro = new FiltroF4(e, cerca);
        e->installEventFilter(filtro);
    }
}

void CampiListini::fornitore(QLineEdit *codice, QLineEdit *ragioneSociale)
{
    ragioneSociale->setEnabled(false);
    codice->setMaxLength(6);
    m_campi.aggiungi(codice, GestoreCampi::Aspetto::Campo);
    m_campi.validazione(codice, [this, codice, ragioneSociale] {
        if (ricercaInCorso())
            return true;
        const QString t = codice->text().trimmed();
        // Letters are taken as the start of a search by name, not as an error: the check passes
        // without a message and the lookup opens afterwards with the text still in the field.
        if (ContieneNonCifre(t)) {
            apriRicercaDopo(this, codice);
            return true;
        }
        const QString k = t.isEmpty() ? QString() : FormattaCodice6Cifre(t);
        // A code that comes out as all zeros counts as no supplier, just like an empty field: both
        // texts are cleared and the check passes.
        if (k.isEmpty() || k == QLatin1String("000000")) {
            codice->clear();
            ragioneSociale->clear();
            return true;
        }
        codice->setText(k);
        const auto r = AnagraficaArticoli(db()).ragioneSocialeFornitore(k);
        if (!r) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Codice fornitore non in archivio."),
                         QStringLiteral("STAMPA - Codice fornitore"));
            codice->selectAll();
            return false;
        }
        ragioneSociale->setText(*r);
        return true;
    });
    CollegaF4(m_campi, codice, [](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t, db().parametri(), QStringLiteral("F"));
    });
}

void CampiListini::listino(QLineEdit *numero, QLineEdit *descrizione)
{
    descrizione->setEnabled(false);
    numero->setMaxLength(2);
    m_campi.aggiungi(numero, GestoreCampi::Aspetto::Campo);
    // Follows the supplier check: text with non-digits goes to the lookup, empty passes, and a
    // number is formatted before it is searched. The messages come from m_testi when the check
    // runs, so testi() also takes effect on fields already set up.
    m_campi.validazione(numero, [this, numero, descrizione] {
        if (ricercaInCorso())
            return true;
        const QString t = numero->text().trimmed();
        if (ContieneNonCifre(t)) {
            apriRicercaDopo(this, numero);
            return true;
        }
        if (t.isEmpty()) {
            numero->clear();
            descrizione->clear();
            return true;
        }
        const QString k = AnagraficaListini::formattaNumero(t);
        numero->setText(k);
        if (!EsisteListino(db(), k)) {
            avvisi().beep();
            mostraAvviso(m_testi.listino, m_testi.titoloListino);
            numero->selectAll();
            return false;
        }
        descrizione->setText(GetDescrizioneListino(db(), k).trimmed());
        return true;
    });
    CollegaF4(m_campi, numero, [](clsRicerca &r, const QString &t) {
        return r.F4Listini(t, db().parametri(), QStringLiteral("L"));
    });
}

void CampiListini::comandi(QPushButton *elabora, QPushButton *esci, std::function<void()> azione)
{
    // In a QDialog an auto-default button can be pressed by Enter. Switching that off on both
    // buttons leaves Enter to the dialog's own handling.
    elabora->setAutoDefault(false);
    esci->setAutoDefault(false);
    esci->setToolTip(QStringLiteral("Chiude il form"));
    connect(elabora, &QPushButton::clicked, m_finestra, [this, azione] {
        // A focused field whose check fails stops the run here, so the action does not start on a
        // refused code.
        if (m_campi.validaCampoAttivo())
            azione();
    });
    connect(esci, &QPushButton::clicked, m_finestra, &QDialog::reject);
}

void CampiListini::riempiRegole(QComboBox *variazione,
                                int variazioni,
                                QLineEdit *valore,
                                QLabel *percentuale,
                                QComboBox *sconto1,
                                QComboBox *sconto2,
                                QComboBox *arrotonda)
{
    // Cutting the list from the front keeps each kind at its full-list position, which the index
    // tests below rely on. With 4 kinds the indexes are 0 to 3: 1 and 3 show "%", 0 and 2 clear
    // the label.
    variazione->addItems(VariazioniPrezzo::testiVariazione().mid(0, variazioni));
    for (QComboBox *c : {sconto1, sconto2})
        c->addItems(VariazioniPrezzo::testiTrattamento());
    arrotonda->addItems(VariazioniPrezzo::testiArrotondamento());
    variazione->setCurrentIndex(0);
    sconto1->setCurrentIndex(0);
    sconto2->setCurrentIndex(0);
    arrotonda->setCurrentIndex(VariazioniPrezzo::ArrotondamentoPredefinito);
    const auto etichetta = [valore, percentuale](int i) {
        // "%" for the percentages and the mark-up; the coefficients leave the label as it was.
        if (i == 1 || i == 3 || i == 6)
            percentuale->setText(QStringLiteral("%"));
        else if (i == 0 || i == 2)
            percentuale->clear();
        valore->setStatusTip(i == 6 ? QStringLiteral(" Ricarico perc. da applicare se non impostato in anagrafica "
                                                     "articoli (campo ricarico standard).")
                                    : QStringLiteral(" Variazione del prezzo"));
    };
    // Called by hand because the signal is connected only afterwards, so the label and hint would
    // otherwise wait for the first change.
    etichetta(0);
    connect(variazione, &QComboBox::currentIndexChanged, variazione, etichetta);
}

std::optional<VariazioniPrezzo::Regole> CampiListini::leggiRegole(QComboBox *variazione,
                                                                  QLineEdit *valore,
                                                                  QComboBox *sconto1,
                                                                  QLineEdit *valoreSconto1,
                                                                  QComboBox *sconto2,
                                                                  QLineEdit *valoreSconto2,
                                                                  QComboBox *arrotonda,
                                                                  const QString &titolo)
{
    VariazioniPrezzo::Regole r;
    const auto numero = [&titolo](QLineEdit *campo, bool percentuale) -> std::optional<Valuta> {
        const auto v = VariazioniPrezzo::valoreDaTesto(campo->text());
        // Both ends are allowed, and the range applies to the two discounts only: 100 passes and
        // 150 is refused there, while 150 is accepted as the price value.
        if (v && (!percentuale || (*v >= Valuta::daIntero(-100) && *v <= Valuta::daIntero(100))))
            return v;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), titolo);
        campo->setFocus(Qt::OtherFocusReason);
        campo->selectAll();
        return std::nullopt;
    };
    // The values are checked one after another and the first bad one ends the reading, so the user
    // gets one message and the focus lands on that field.
    const auto v = numero(valore, false);
    if (!v)
        return std::nullopt;
    const auto s1 = numero(valoreSconto1, true);
    if (!s1)
        return std::nullopt;
    const auto s2 = numero(valoreSconto2, true);
    if (!s2)
        return std::nullopt;
    r.variazione = VariazioniPrezzo::variazioneDaTesto(variazione->currentText());
    r.valore = *v;
    r.sconto1 = VariazioniPrezzo::trattamentoDaTesto(sconto1->currentText());
    r.valoreSconto1 = *s1;
    r.sconto2 = VariazioniPrezzo::trattamentoDaTesto(sconto2->currentText());
    r.valoreSconto2 = *s2;
    // The kind and treatments are decoded from their shown text, but the rounding goes by
    // position, so the order of testiArrotondamento must match passoArrotondamento.
    r.passo = VariazioniPrezzo::passoArrotondamento(arrotonda->currentIndex());
    return r;
}

bool CampiListini::conferma(const QString &testo, const QString &titolo)
{
    avvisi().beep();
    return avvisi().domanda(testo, titolo, Avvisi::Pulsanti::SiNo, Avvisi::Icona::Domanda, Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}

std::optional<std::int64_t> CampiListini::esegui(QStatusBar *stato,
                                                 const QString &vuoto,
                                                 const QString &titoloVuoto,
                                                 const QString &titoloEsito,
                                                 const std::function<EsitoListini(const AvanzamentoListini &)> &batch)
{
    QProgressDialog progresso(QStringLiteral("Elaborazione in corso..."), QStringLiteral("Annulla"), 0, 100, m_finestra);
    progresso.setWindowTitle(m_finestra->windowTitle());
    // The batch window is blocked during the run. This matters because the progress callback
    // processes events, and a second click on the run button could otherwise start a batch inside
    // the first.
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(0);
    // By default a progress dialog resets and hides itself on reaching its maximum. With both
    // switches off it stays up at 100 until the batch returns.
    progresso.setAutoClose(false);
    progresso.setAutoReset(false);
    progresso.setValue(0);
    avvisi().cursoreAttesa(true);
    // The batch calls this as it advances and must stop when it gets false. An empty codice leaves
    // the last item shown in the status bar.
    const EsitoListini e = batch([&](std::int64_t fatte, std::int64_t totale, const QString &codice) {
        if (stato && !codice.isEmpty())
            stato->showMessage(QStringLiteral("Codice elaborato: ") + codice);
        // Multiplying before the integer division keeps the percentage: 50 of 200 gives 25, and 1
        // of 300 gives 0. A total of 0 goes straight to 100 and avoids dividing by zero.
        progresso.setValue(totale > 0 ? int(fatte * 100 / totale) : 100);
        // Handles pending events, such as a click on Annulla, before the cancel state is read on
        // the next line.
        QApplication::processEvents();
        return !progresso.wasCanceled();
    });
    avvisi().cursoreAttesa(false);
    if (stato)
        stato->clearMessage();
    // Only a completed batch returns a count. The other outcomes show their message and fall
    // through to nullopt. The cancel and error texts say no price was changed, so a batch must
    // have undone its work before reporting either.
    switch (e.stato) {
    case EsitoListini::Stato::Completato:
        return e.righe;
    case EsitoListini::Stato::Vuoto:
        avvisi().beep();
        mostraAvviso(vuoto, titoloVuoto);
        break;
    case EsitoListini::Stato::Annullato:
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Elaborazione annullata: nessun prezzo è stato modificato."),
                           titoloEsito,
                           Avvisi::Icona::Avviso);
        break;
    case EsitoListini::Stato::Errore:
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore durante l'elaborazione: nessun prezzo è stato modificato.\r\n")
                               + e.errore,
                           titoloEsito,
                           Avvisi::Icona::Critico);
        break;
    }
    return std::nullopt;
}
