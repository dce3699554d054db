/*
 * One window serves customers and suppliers, told apart by m_tipoForm, "C" or "F", which
 * setTipoForm() also passes to the engine. The constructor binds plain columns by name and gives
 * code fields callbacks that check a code, describe it and fill related fields; mostraSpeciali()
 * and leggiSpeciali() convert the rest. A new party goes through nuovoRecord(), a stored one
 * through mostraSpeciali() and dopoCaricamento(). Both ways end by running the regola... methods,
 * which open or close dependent fields, and by resetting the changed mark. Saving first settles a
 * free code for a new party.
 */
#include "masterdata/frmAnagraficaClienti.h"
#include "ui_frmAnagraficaClienti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/CommandBrowse.h"
#include "controls/ui/CommandMappe.h"
#include "controls/ui/CommandPhone.h"
#include "controls/ui/CommandWSFE.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/frmDocCollegati.h"
#include "masterdata/ui/RicercaLocalita.h"
#include "rules/RischioCliente.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolBar>
#include <QDesktopServices>
#include <QUrl>
#include <QTimer>

namespace {

using Db = clsRicerca::Db;

// Asked of the session at each lookup instead of being captured once, because the callbacks built
// in the constructor run much later.
Db parametriAnagraficaClienti()
{
    return Sessione::corrente().database().parametri();
}

// Returns a function that pads a numeric code with zeros to n digits: cifre(5) turns "123" into
// "00123". A longer code is not cut, as right() takes the greater of n and the length: cifre(2)
// leaves "123" alone. Empty text and text with other characters are only trimmed.
std::function<QString(const QString &)> cifre(int n)
{
    return [n](const QString &t) {
        const QString s = t.trimmed();
        if (s.isEmpty() || ContieneNonCifre(s))
            return s;
        return s.rightJustified(n, QLatin1Char('0')).right(qMax(n, int(s.size())));
    };
}

} // namespace

// Much of the window's behaviour is set up here as callbacks. They run when the user leaves a
// field or presses a key, so they read the other fields as they are at that moment, not as they
// are now.
frmAnagraficaClienti::frmAnagraficaClienti(QWidget *parent)
    : frmAnagraficaSoggettoBase(QStringLiteral("frmAnagraficaClienti"),
                                QStringLiteral("Anagrafica clienti"),
                                std::make_unique<AnagraficaClienti>(Sessione::corrente().database()),
                                parent)
    , ui(std::make_unique<Ui::frmAnagraficaClienti>())
{
    ui->setupUi(contenuto());
    anagrafica().titoloErrori = didascalia();
    // Every page's caption in view; what the window only shows stays greyed in every state.
    ui->tabDati->setUsesScrollButtons(false);
    for (QLineEdit *e : contenuto()->findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);
    // The order of the items matters, at least for cmbTipoSoggettoFE: other methods compare its
    // index with 1 and 2, and the required check receives the index itself.
    ui->cmbTipoSoggetto->addItems(AnagraficaClienti::tipiSoggettoAllegati());
    ui->cmbModalitaCorrisp->addItems(AnagraficaClienti::modalitaCorrispondenza());
    ui->cmbTipoSoggettoFE->addItems(AnagraficaClienti::tipiSoggettoFE());
    for (QComboBox *c : {ui->cmbTipoSoggetto, ui->cmbModalitaCorrisp, ui->cmbTipoSoggettoFE})
        c->setFocusPolicy(Qt::StrongFocus); // the wheel does not change them in passing

    dichiaraChiave(ui->txtCodiceCliente, ui->lblCod);
    dichiaraDescrizione(ui->txtRagioneSociale, ui->lblDes);
    campi().aggiungi(ui->txtCodiceCliente, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);

    legaSoggetto();
    // Each pair ties a widget, by its name, to a column, which the base then shows and saves.
    // Values that need converting, such as "Aliquota" and "Sesso", are not listed and pass through
    // mostraSpeciali() and leggiSpeciali().
    const QList<std::pair<const char *, const char *>> colonne = {
        {"txtIscrizioneAlbo", "NumeroIscrizioneAlbo"},
        {"chkFlagVettore", "FlagVettore"},
        {"txtNumeroEsenzione", "Numero Esenzione"},
        {"txtDataEsenzione", "Data Esenzione"},
        {"txtProtocolloEsenzione", "Protocollo Esenzione"},
        {"txtDesPagamento", "Descrizione Pagamento"},
        {"txt1MeseEs", "1 Mese Escluso"},
        {"txt2MeseEs", "2 Mese Escluso"},
        {"txtGiornoAl", "Scadenza al"},
        {"txtDescrizioneBanca", "Descrizione Banca"},
        {"txtDescrizioneAgenzia", "Descrizione Agenzia"},
        {"txtNumeroCC", "Numero C/C"},
        {"txtIBAN", "IBAN"},
        {"txtBban", "BBAN"},
        {"txtDescrizioneListino", "Descrizione Listino"},
        {"txtSconto", "Sconto %"},
        {"txtSconto2", "Sconto2 %"},
        {"txtScontoArticolo", "Sconto articolo %"},
        {"txtScontoArticolo2", "Sconto2 articolo %"},
        {"txtSaldo", "Saldo"},
        {"txtFido", "Fido"},
        {"txtScaglioneProvvigioni", "Scaglione Provvigioni"},
        {"txtScaglioneSubagente", "Scaglione provvigioni subagente"},
        {"chkProvvigioniRicavo", "Provvigioni su ricavo"},
        {"chkGesUltimiPrezzi", "Gestione ultimi prezzi"},
        {"chkProUltimiPrezzi", "Proposta ultimi prezzi"},
        {"txtRagAgente", "Rag agente"},
        {"txtRagSubagente", "Rag Subagente"},
        {"txtDesAspettoBeni", "Des Aspetto Beni"},
        {"txtDesPorto", "Des Porto"},
        {"txtDesMezzo", "Des Mezzo"},
        {"txtFlagMezzo", "Mezzo di trasporto"},
        {"txtRagVettore", "Rag Vettore"},
        {"chkAddebitoSpese", "Addebito spese incasso"},
        {"chkAddebitoBolli", "Addebito bolli in fattura"},
        {"chkScorporoIva", "Scorporo iva"},
        {"chkFattRiepilogativa", "Fattura riepilogativa"},
        {"chkPrezziDDT", "Stampa prezzi in DDT"},
        {"chkNoCodiciDocVe", "No stampa codart docven"},
        {"txtNoteDocVen", "Note su documenti vendita"},
        {"txtNote2", "Note2"},
        {"txtSottoconto0", "SottocontoApparten"},
        {"txtSottoconto1", "ContrCostoRic"},
        {"cmbTipoSoggetto", "Tipo soggetto allegati"},
        {"chkNoSuAllegati", "No su allegati IVA"},
        {"txtCodiceUnivocoPA", "Codice Univoco PA"},
        {"cmbModalitaCorrisp", "IndModalitaCorrisp"},
        {"cmbTipoSoggettoFE", "IndTipoSoggettoFE"},
        // Codes of other tables, checked by their own rules below.
        {"txtCodGruppoCliFor", "Codice Gruppo"},
        {"txtCodicePagamento", "Codice Pagamento"},
        {"txtCodiceBanca", "Codice banca"},
        {"txtCodiceAgenzia", "Codice Agenzia"},
        {"txtCodiceBancaAz", "Codice Banca Azienda"},
        {"txtCodiceAgenziaAz", "Codice Agenzia Azienda"},
        {"txtNumeroListino", "Numero Listino"},
        {"txtCodiceValuta", "Codice Valuta"},
        {"txtCodAgente", "Cod agente"},
        {"txtCodSubagente", "Cod SubAgente"},
        {"txtCodAspettoBeni", "Cod Aspetto Beni"},
        {"txtCodPorto", "Cod Porto"},
        {"txtCodMezzo", "Cod Mezzo"},
        {"txtCodVettore", "Cod Vettore"},
    };
    // Registered here with the digits filter, because the loop below binds these fields by name
    // without giving one.
    for (QLineEdit *e : {ui->txt1MeseEs, ui->txt2MeseEs, ui->txtGiornoAl})
        campi().aggiungi(e, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // Guards against a widget listed twice: the first pair is bound and later ones with the same
    // name are skipped.
    QSet<QString> legati;
    for (const auto &[nome, colonna] : colonne) {
        const QString n = QString::fromUtf8(nome);
        if (legati.contains(n))
            continue;
        legati.insert(n);
        lega(n, QString::fromUtf8(colonna));
    }
    lega(ui->txtLingua, QStringLiteral("Lingua"), GestoreCampi::Filtro::SoloNumeri);
    // Not in the table above, so they are watched separately; otherwise a change of sex or VAT
    // rate alone would not be noticed.
    osserva(ui->optM);
    osserva(ui->optF);
    osserva(ui->txtAliquota);
    ui->txtAliquota->setMaxLength(8);
    for (QWidget *n : {static_cast<QWidget *>(ui->txtNoteDocVen),
                       static_cast<QWidget *>(ui->txtNote),
                       static_cast<QWidget *>(ui->txtNote2)})
        senzaAnteprimaTasti(n);
    // Recipient codes are kept in capitals without outer spaces, whatever way they were typed.
    campi().allUscita(ui->txtCodiceUnivocoPA,
                      [this] { ui->txtCodiceUnivocoPA->setText(ui->txtCodiceUnivocoPA->text().trimmed().toUpper()); });
    // A public body's recipient: F4 the offices lookup, its filters first; F3 the offices window
    // linked to the field. Any other recipient kind only beeps.
    suTasto(ui->txtCodiceUnivocoPA, Qt::Key_F4, [this] {
        if (ui->cmbTipoSoggettoFE->currentIndex() != 1) {
            avvisi().beep();
            return;
        }
        ApriRicercaDaCampo(
            ui->txtCodiceUnivocoPA,
            [](clsRicerca &r, const QString &t) {
                bool filtri = true;
                return r.F4PAUO(t, Sessione::corrente().database().parametri(), &filtri);
            },
            [this] {
                window()->activateWindow();
                ui->txtCodiceUnivocoPA->setFocus(Qt::OtherFocusReason);
            });
    });
    suTasto(ui->txtCodiceUnivocoPA, Qt::Key_F3, [this] {
        // The tests short-circuit: the linked window is tried for a public body alone, and the
        // same beep answers another kind and a window that could not be opened.
        if (ui->cmbTipoSoggettoFE->currentIndex() != 1
            || !ApriFinestraCollegata(QStringLiteral("frmPAUO"),
                                      this,
                                      ui->txtCodiceUnivocoPA,
                                      QStringLiteral("txtDenominazione"),
                                      QStringLiteral("txtCodice")))
            avvisi().beep();
    });

    // Code fields of other tables.
    codice(ui->txtCodicePagamento,
           CampiCodice::pagamento(ui->txtDesPagamento).avviso(QStringLiteral("Codice pagamento non in archivio.")));
    codice(ui->txtCodGruppoCliFor,
           CampiCodice::gruppoCliFor(ui->txtDesGruppoCliFor)
               .avviso(QStringLiteral("Codice gruppo cli/for non in archivio.")));
    codice(ui->txtCodiceValuta,
           CampiCodice::valuta(ui->txtDesValuta).avviso(QStringLiteral("Codice valuta non in archivio.")));
    codice(ui->txtCodAgente,
           CampiCodice::agente(ui->txtRagAgente).avviso(QStringLiteral("Codice agente non in archivio.")));
    codice(ui->txtCodSubagente,
           CampiCodice::agente(ui->txtRagSubagente).avviso(QStringLiteral("Codice agente non in archivio.")));
    // The carrier has a message title of its own.
    codice(ui->txtCodVettore,
           CampiCodice::vettore(ui->txtRagVettore)
               .avviso(QStringLiteral("Codice vettore(fornitore) non in archivio."))
               .conTitolo(QStringLiteral("SCHEDA CLIENTE - Codice cliente/fornitore")));
    codice(ui->txtCodiceNazione,
           CampiCodice::nazione(ui->txtDesNazione)
               .avviso(QStringLiteral("Codice nazione non in archivio."), QStringLiteral(" - Codice nazione")));
    codice(ui->txtCodiceNazioneNascita,
           CampiCodice::nazione(ui->txtDesNazioneNascita)
               .avviso(QStringLiteral("Codice nazione nascita non in archivio."),
                       QStringLiteral(" - Codice nazione nascita")));
    codice(ui->txtCodiceNazioneDomicilio,
           CampiCodice::nazione(ui->txtDesNazioneDomicilio)
               .avviso(QStringLiteral("Codice nazione Domicilio non in archivio."),
                       QStringLiteral(" - Codice nazione Domicilio")));
    // The rate field goes along with the description, since the VAT code decides the rate too;
    // leggiSpeciali() writes that rate into the row.
    codice(ui->txtCodiceIva,
           CampiCodice::iva(ui->txtDescrizioneIva, ui->txtAliquota)
               .avviso(QStringLiteral("Codice non in archivio."), QStringLiteral(" - Codice IVA")));
    zone(ui->txtCodiceZona,
         ui->txtDescrizioneZona,
         ui->txtCodiceSottozona,
         ui->txtDescrizioneSottozona,
         QStringLiteral("Codice sottozona non in archivio."),
         QStringLiteral(" - Codice zona"),
         QStringLiteral(" - Sottozona"));
    {
        CampoCodice c;
        c.finestra = QStringLiteral("frmLingue");
        c.campoFocus = QStringLiteral("txtDes");
        c.campoChiave = QStringLiteral("txtCod");
        // The language code is a plain number without padding: "007" becomes "7". Empty text is
        // kept apart, because it would otherwise turn into "0", a code of its own.
        c.formatta = [](const QString &t) {
            return t.trimmed().isEmpty() ? QString() : QString::number(NumNullToZero(t));
        };
        c.descrivi = [this](const QString &k) -> std::optional<QString> {
            return GetDescrizioneLingua(anagrafica().db(), k);
        };
        c.descrizione = ui->txtDesLingua;
        c.cerca = RicercaCodice(
            [](const QString &t) { return OggettoRicerca().F4Lingue(t, parametriAnagraficaClienti()); });
        codice(ui->txtLingua, std::move(c));
    }
    {
        CampoCodice c;
        c.finestra = QStringLiteral("frmAnagraficaListini");
        c.campoFocus = QStringLiteral("txtDescrizioneListino");
        c.campoChiave = QStringLiteral("txtNumeroListino");
        c.cifre = true;
        c.formatta = cifre(2);
        // Does more than describe: it also settles the currency field. An unknown list returns
        // before that, leaving the currency untouched, and nullopt stands for a code not in the
        // archive.
        c.descrivi = [this](const QString &k) -> std::optional<QString> {
            if (!EsisteListino(anagrafica().db(), k))
                return std::nullopt;
            const QString valuta = GetValutaListino(anagrafica().db(), k);
            // A list in its own currency sets the party's currency.
            if (valuta.trimmed().isEmpty()) {
                // The list names no currency, so the user may choose one.
                ColoreControlloAttivo(ui->txtCodiceValuta);
                ui->lblValuta->setEnabled(true);
            } else {
                // The currency follows the list, so its field is filled and closed; changing it
                // means changing the list.
                ui->txtCodiceValuta->setText(valuta.trimmed());
                ui->txtDesValuta->setText(GetDescrizioneValuta(anagrafica().db(), valuta.trimmed()));
                ColoreControlloInattivo(ui->txtCodiceValuta);
                ui->lblValuta->setEnabled(false);
            }
            return GetDescrizioneListino(anagrafica().db(), k).trimmed();
        };
        c.descrizione = ui->txtDescrizioneListino;
        c.messaggio = QStringLiteral("Codice listino non in archivio.");
        c.cerca = RicercaCodice([](const QString &t) {
            return OggettoRicerca().F4Listini(t, parametriAnagraficaClienti(), QStringLiteral("L"));
        });
        // Without a list the currency is free again, but it is reopened only while a record is
        // being edited: in key entry the data fields must stay closed.
        c.svuota = [this] {
            ui->txtDescrizioneListino->clear();
            if (inStatoDati()) {
                ColoreControlloAttivo(ui->txtCodiceValuta);
                ui->lblValuta->setEnabled(true);
            }
        };
        codice(ui->txtNumeroListino, std::move(c));
    }
    // textChanged() also fires when the program sets the text, so a code written by a lookup opens
    // the subagent fields just as typing does. regolaAgente() ignores the signal outside the data
    // state.
    connect(ui->txtCodAgente, &QLineEdit::textChanged, this, [this] { regolaAgente(); });
    // A customer bank's own row (blank agency) or an agency: its description, with the ABI or CAB
    // code shown beside it.
    const auto banca = [this](const QString &codice, const QString &agenzia) -> std::optional<QString> {
        // A missing row returns before the ABI or CAB is written, so those fields keep what they
        // showed. The agency of a bank's own row is one blank, not an empty string, and callers
        // must pass it that way.
        const auto r = anagrafica().riga(QStringLiteral("Banche Clienti"),
                                         {QStringLiteral("Codice banca"), QStringLiteral("Codice Agenzia")},
                                         {codice, agenzia});
        if (!r)
            return std::nullopt;
        if (agenzia == QLatin1String(" "))
            ui->txtABI->setText(r->value(QStringLiteral("Codice ABI")).toString());
        else
            ui->txtCAB->setText(r->value(QStringLiteral("Codice CAB")).toString());
        return r->value(QStringLiteral("Descrizione")).toString();
    };
    // An agency's lookup answers its bank too ("bbbbb aaaaa"), which goes into the bank field.
    const auto agenzia = [](QLineEdit *banca, const QString &tipo) {
        return RicercaCodice([banca, tipo](const QString &t) {
            // The bank typed so far is padded and passed along with the search. From "00001 00002"
            // the first five characters give the bank and the five from position 6 the agency;
            // position 5 is the separator. An empty answer gives back the typed text and leaves
            // the bank alone.
            const QString r = OggettoRicerca().F4Banche(cifre(5)(banca->text()), parametriAnagraficaClienti(), tipo);
            if (!r.isEmpty())
                banca->setText(r.left(5).trimmed());
            return r.isEmpty() ? t : r.mid(6, 5).trimmed();
        });
    };
    {
        CampoCodice c;
        c.comando = QStringLiteral("mnuBancheClienti");
        c.formatta = cifre(5);
        // The blank agency selects the bank's own row, so this check fills the ABI and not the
        // CAB.
        c.descrivi = [banca](const QString &k) { return banca(k, QStringLiteral(" ")); };
        c.descrizione = ui->txtDescrizioneBanca;
        c.messaggio = QStringLiteral("Codice banca non in archivio.");
        c.titolo = QStringLiteral("ANAGRAFICA CLIENTI/FORN. - Codice banca");
        c.cerca = RicercaCodice([this](const QString &t) {
            // The answer settles both fields: the five characters from position 6 go to the
            // agency, where a blank one becomes empty text, and the first five are returned as the
            // bank. With an empty answer the agency is not touched.
            const QString r = OggettoRicerca().F4Banche(cifre(5)(t), parametriAnagraficaClienti(), QString());
            if (!r.isEmpty())
                ui->txtCodiceAgenzia->setText(r.mid(6, 5).trimmed());
            return r.left(5).trimmed();
        });
        // An agency is identified together with its bank, so emptying the bank takes the agency,
        // both descriptions, ABI and CAB with it.
        c.svuota = [this] {
            for (QLineEdit *e :
                 {ui->txtDescrizioneBanca, ui->txtCodiceAgenzia, ui->txtDescrizioneAgenzia, ui->txtABI, ui->txtCAB})
                e->clear();
        };
        codice(ui->txtCodiceBanca, std::move(c));
    }
    {
        CampoCodice c;
        c.comando = QStringLiteral("mnuBancheClienti");
        c.formatta = cifre(5);
        // The bank is read when the agency is checked, so it has to be filled in first. `banca` is
        // captured by copy because it is a local of the constructor, gone by the time this runs.
        c.descrivi = [this, banca](const QString &k) { return banca(ui->txtCodiceBanca->text().trimmed(), k); };
        c.descrizione = ui->txtDescrizioneAgenzia;
        c.messaggio = QStringLiteral("Codice agenzia non in archivio.");
        c.titolo = QStringLiteral("ANAGRAFICA CLIENTI/FORN. - Codice agenzia");
        c.cerca = agenzia(ui->txtCodiceBanca, QString());
        c.svuota = [this] {
            ui->txtDescrizioneAgenzia->clear();
            ui->txtCAB->clear();
        };
        codice(ui->txtCodiceAgenzia, std::move(c));
    }
    {
        CampoCodice c;
        c.formatta = cifre(5);
        // The company's bank and agency are described together, by the pair of codes. The bank
        // field therefore has no lookup of its own, and a wrong bank comes out when the agency is
        // checked.
        c.descrivi = [this](const QString &k) -> std::optional<QString> {
            return anagrafica().descrizione(QStringLiteral("Banche Azienda"),
                                            QStringLiteral("Descrizione"),
                                            {QStringLiteral("Codice banca"), QStringLiteral("Codice Agenzia")},
                                            {ui->txtCodiceBancaAz->text().trimmed(), k});
        };
        c.descrizione = ui->txtDesBancaAz;
        c.messaggio = QStringLiteral("Codice banca non in archivio.");
        c.suffissoTitolo = QStringLiteral(" - Codice banca azienda");
        c.cerca = agenzia(ui->txtCodiceBancaAz, QStringLiteral("A"));
        codice(ui->txtCodiceAgenziaAz, std::move(c));
        campi().aggiungi(ui->txtCodiceBancaAz, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
        // Pads the bank to five digits, as the key of the company's banks expects. An emptied bank
        // takes the agency and the common description with it.
        campi().allUscita(ui->txtCodiceBancaAz, [this] {
            ui->txtCodiceBancaAz->setText(cifre(5)(ui->txtCodiceBancaAz->text()));
            if (ui->txtCodiceBancaAz->text().isEmpty()) {
                ui->txtCodiceAgenziaAz->clear();
                ui->txtDesBancaAz->clear();
            }
        });
    }
    // Builds the rule for one kind of shipping code. Appearance of goods, port and means of
    // transport share the table "Spedizioni", and `tipo` ("A", "P" or "M") restricts both the
    // check and the lookup to its own rows.
    const auto spedizione = [this](const QString &tipo, QLineEdit *descrizione, bool zeriVuoti) {
        CampoCodice c;
        c.comando = QStringLiteral("mnuDatiDDT");
        c.cifre = true;
        // With `zeriVuoti` a typed "0", padded to "00", counts as no code. Means of transport use
        // this; for the other two kinds "00" stays a code to be checked.
        c.formatta = [zeriVuoti](const QString &t) {
            const QString s = cifre(2)(t);
            return zeriVuoti && s == QLatin1String("00") ? QString() : s;
        };
        c.descrivi = [this, tipo](const QString &k) {
            return anagrafica().descrizione(QStringLiteral("Spedizioni"),
                                            QStringLiteral("Descrizione"),
                                            {QStringLiteral("Tipo record"), QStringLiteral("Codice")},
                                            {tipo, k});
        };
        c.descrizione = descrizione;
        c.messaggio = QStringLiteral("CODICE non in archivio.");
        c.suffissoTitolo = QStringLiteral(" - Codice");
        c.cerca = RicercaCodice(
            [tipo](const QString &t) { return OggettoRicerca().F4Spedizioni(t, parametriAnagraficaClienti(), tipo); });
        return c;
    };
    codice(ui->txtCodAspettoBeni, spedizione(QStringLiteral("A"), ui->txtDesAspettoBeni, false));
    codice(ui->txtCodPorto, spedizione(QStringLiteral("P"), ui->txtDesPorto, false));
    {
        CampoCodice c = spedizione(QStringLiteral("M"), ui->txtDesMezzo, true);
        // The rule's own description is set aside before being replaced, so that the new function
        // can add the transport flag and then call the old one.
        const auto descrivi = c.descrivi;
        c.descrivi = [this, descrivi](const QString &k) -> std::optional<QString> {
            const auto r = anagrafica().riga(QStringLiteral("Spedizioni"),
                                             {QStringLiteral("Tipo record"), QStringLiteral("Codice")},
                                             {QStringLiteral("M"), k});
            if (r)
                ui->txtFlagMezzo->setText(r->value(QStringLiteral("Mezzo di trasporto")).toString());
            return descrivi(k);
        };
        c.svuota = [this] { ui->txtFlagMezzo->clear(); };
        codice(ui->txtCodMezzo, std::move(c));
    }
    // The two accounts: the sibling accounting program's chart when the company keeps it there,
    // else the counterpart accounts.
    for (const auto &[conto, descrizione] :
         {std::pair{ui->txtSottoconto0, ui->txtDesSottoconto0}, std::pair{ui->txtSottoconto1, ui->txtDesSottoconto1}}) {
        // The description is filled during the check itself. descrizioneConto() reports through
        // `annulla` an account that must not be accepted, and the result is turned round because a
        // validation returns true to let the user go on.
        campi().validazione(conto, [this, conto, descrizione] {
            bool annulla = false;
            descrizione->setText(descrizioneConto(conto->text().trimmed(), &annulla));
            return !annulla;
        });
        CollegaF4(campi(), conto, [](clsRicerca &, const QString &t) { return CercaConto(t); });
        suTasto(conto, Qt::Key_F3, [this] { ApriArchivioConti(didascalia()); });
    }

    // Tools of this window beside the standard ones.
    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *pulisci = aggiungiStrumento(barra, "mnuPulisci", QStringLiteral("Pu&lisci"), "edit-clear");
        pulisci->setStatusTip(QStringLiteral("Pulisci la maschera senza salvare le modifiche"));
        // insertAction() places the button just before mnuCancella, wherever aggiungiStrumento()
        // had put it.
        barra->insertAction(strumento(QStringLiteral("mnuCancella")), pulisci);
        connect(pulisci, &QAction::triggered, this, [this] { PulisciVideata(); });
        barra->addSeparator();
        QAction *link = aggiungiStrumento(barra, "mnuLink", QStringLiteral("Documenti collegati"), "mail-attachment");
        connect(link, &QAction::triggered, this, [this] { Collegamenti(); });
    }

    contatti(contattiDelModulo(ui.get(), ui->txtDesNazione));
    // The e-invoice recipient-code query reads the party's fields when pressed.
    CommandWSFE &fe = *ui->cwsFE;
    fe.ComboboxTipoSoggetto = ui->cmbTipoSoggettoFE;
    fe.TextboxIDUnivoco = ui->txtCodiceUnivocoPA;
    fe.TextboxRagioneSociale = ui->txtRagioneSociale;
    fe.TextboxProvincia = ui->txtProvincia;
    fe.TextboxLocalita = ui->txtLocalità;
    fe.TextboxCap = ui->txtCap;
    fe.TextboxIndirizzo = ui->txtIndirizzo;
    fe.TextboxTelefono = ui->txtTelefono;
    fe.TextboxFax = ui->txtFax;
    fe.TextboxEmail = ui->txtEmail;
    fe.TextboxContatto = ui->txtContatto;
    fe.TextboxCF = ui->txtCF;
    numerazione(ui->txtUltimoCodice, ui->cmdGenera);
    personaFisicaDelModulo(ui.get());
    // The codes are worked out on request and not while typing, since they depend on nation, bank,
    // agency and account together.
    connect(ui->cmdCalcolaBBAN, &QPushButton::clicked, this, [this] { calcolaBBAN(); });
    connect(ui->cmbTipoSoggettoFE, &QComboBox::currentIndexChanged, this, [this] { regolaTipoSoggettoFE(); });
    // Only a new party is warned of a number already used.
    partitaIvaDoppia(ui->txtPI, [this](const QString &v) { return anagrafica().esistePartitaIva(v); });
    campi().validazione(ui->txtCF, [this] {
        return confermaDoppione(
            ui->txtCF->text(),
            [this](const QString &v) { return anagrafica().esisteCodiceFiscale(v); },
            QStringLiteral("Attenzione il codice fiscale è già esistente."));
    });

    // Excluded months and the postponement day.
    campi().validazione(ui->txt1MeseEs, [this] {
        (void) mese(ui->txt1MeseEs, ui->txtDes1MeseEs);
        return true;
    });
    // Leaving the field and typing in it are treated differently. While typing, an empty first
    // month closes the dependent fields but keeps the name of the second month, as the user may be
    // about to type another; on leaving, that name is cleared too.
    campi().allUscita(ui->txt1MeseEs, [this] { regolaMesi(); });
    // textEdited() reports the user's typing but not setText(), so the rewriting done by mese()
    // does not come back here.
    connect(ui->txt1MeseEs, &QLineEdit::textEdited, this, [this] { regolaMesi(true); });
    campi().validazione(ui->txt2MeseEs, [this] {
        // mese() has just brought the second month to two digits, as the first was on its own
        // check, so "3" and "03" compare equal. A duplicate is cleared rather than held: the
        // function returns true and the user can go on.
        if (mese(ui->txt2MeseEs, ui->txtDes2MeseEs) && ui->txt2MeseEs->text() == ui->txt1MeseEs->text()) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Campo errato"), QString());
            ui->txt2MeseEs->clear();
            ui->txtDes2MeseEs->clear();
        }
        return true;
    });
    campi().allUscita(ui->txt2MeseEs, [this] {
        // An empty second month closes until the first is typed anew.
        if (ui->txt2MeseEs->text().isEmpty())
            ColoraControlliInattivi(ui->txt2MeseEs, true);
    });
    // An empty day reads as 0 and is accepted, as is anything up to 31; it is not compared with
    // the length of a month.
    campi().validazione(ui->txtGiornoAl, [this] {
        const double giorno = NumNullToZero(ui->txtGiornoAl->text());
        if (giorno >= 0 && giorno <= 31)
            return true;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), QString());
        return false;
    });
    // The letters repeat every three fields: i = 0 and 3 give "I", 1 and 4 give "D", 2 and 5 give
    // "A". Fields 6 and 7 are left to RefreshSaldi(), where the letter depends on the sign.
    for (int i = 0; i < 6; ++i) // opening, debits and credits of the period and of the year
        campo<QLineEdit>(QStringLiteral("txtDA%1").arg(i))->setText(QStringLiteral("IDA").mid(i % 3, 1));
    // Last prices are proposed only where they are kept.
    connect(ui->chkGesUltimiPrezzi, &QCheckBox::toggled, this, [this] { regolaUltimiPrezzi(); });
    // The window starts as the customers one; a caller that wants suppliers changes the type
    // afterwards. Clearing comes last, so that nothing written during the set-up counts as a
    // change.
    setTipoForm(QStringLiteral("C"));
    Azzera_Campi();
}

frmAnagraficaClienti::~frmAnagraficaClienti() = default;

// The cast holds because the constructor hands the base an AnagraficaClienti.
AnagraficaClienti &frmAnagraficaClienti::anagrafica() const
{
    return static_cast<AnagraficaClienti &>(motore());
}

// The engine learns the type before proposals and last code are read, because those calls pass no
// type themselves. For captions and visibility a type other than "F" is treated as customer. The
// fields of a record on show are not cleared here.
void frmAnagraficaClienti::setTipoForm(const QString &tipo)
{
    m_tipoForm = tipo;
    const bool fornitori = tipo == QLatin1String("F");
    anagrafica().impostaTipo(tipo);
    setWindowTitle(fornitori ? QStringLiteral("Anagrafica Fornitori") : QStringLiteral("Anagrafica clienti"));
    anagrafica().titoloErrori = windowTitle();
    ui->lblCod->setText(fornitori ? QStringLiteral("&Cod. Fornit.") : QStringLiteral("&Cod. cliente"));
    ui->lblSconto->setText(fornitori ? QStringLiteral("&Sconti forn.") : QStringLiteral("&Sconti cliente"));
    ui->lblSottoconto1->setText(fornitori ? QStringLiteral("C/costi") : QStringLiteral("C/ricavi"));
    ui->txtSottoconto1->setStatusTip(fornitori ? QStringLiteral("Contropartita di costo. (F4=Lista)")
                                               : QStringLiteral("Contropartita ricavo. (F4=Lista)"));
    // Carrier is a quality of suppliers. Hiding the box is not enough by itself, so
    // leggiSpeciali() also writes 0 for customers.
    ui->chkFlagVettore->setVisible(fornitori);
    ui->broSitoWeb->NomeScript = QStringLiteral("Script Autosubmit ") + tipo + QStringLiteral("/");
    // Customers and suppliers keep their own free-field captions.
    didascalieSoggetto(QStringLiteral(" ") + windowTitle());
    Carica_Parametri_Predefiniti();
    Aggiorna_ultimo_codice();
}

// Read again at each change of type and kept for nuovoRecord(), which takes the values from memory
// without reading the database.
void frmAnagraficaClienti::Carica_Parametri_Predefiniti()
{
    m_proposte = anagrafica().leggiProposte();
}

QString frmAnagraficaClienti::formattaChiave(const QString &testo) const
{
    return AnagraficaClienti::formattaCodice(testo);
}

QString frmAnagraficaClienti::testoStatoChiave() const
{
    return QStringLiteral(" CAMPO OBBL. - Digitare il Codice del cliente/fornitore da inserire o da visualizzare. "
                          "(Premere F4 per la lista dei codici) (Premere F3 per avere una ulteriore pagina)");
}

QString frmAnagraficaClienti::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la Ragione Sociale del cliente/fornitore");
}

// The button comes back in nuovoRecord() and dopoCaricamento(), the two ways into a record.
void frmAnagraficaClienti::dopoStatoChiave()
{
    frmAnagraficaSoggettoBase::dopoStatoChiave();
    strumento(QStringLiteral("mnuPulisci"))->setEnabled(false); // only a shown record is cleared
}

// The question is asked only when there are changes to lose; declining it leaves the window as it
// is.
void frmAnagraficaClienti::PulisciVideata()
{
    if (variato() && !ChiediPulizia(didascalia()))
        return;
    entraStatoChiave();
    SelezionaTestoControllo(campoChiave());
}

// Linked documents are opened by the party's code, so pending changes, and with them a party not
// yet stored, are saved first.
void frmAnagraficaClienti::Collegamenti()
{
    if (variato()) {
        avvisi().beep();
        // The conditions run from left to right and stop at the first failure: without a yes
        // nothing is checked, and without a passed check nothing is saved. No is the default
        // answer.
        if (avvisi().domanda(QStringLiteral("Per accedere ai documenti collegati occorre salvare il record.\n"
                                            "Eseguo il salvataggio?"),
                             didascalia(),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::No)
                != Avvisi::Risposta::Si
            || !Verifica_campi_obbligatori() || !Salva_Record())
            return;
    }
    // The code is read after the save, because saving a new party may give it another free code.
    frmDocCollegati::apri(window(),
                          m_tipoForm == QLatin1String("F") ? QStringLiteral("Fornitori") : QStringLiteral("Clienti"),
                          chiave(),
                          ui->txtRagioneSociale->text());
}

void frmAnagraficaClienti::Stampa()
{
    // The customer list print window chooses the range and prints.
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmStampaClienti"));
    if (!w)
        return;
    // The option is set before the window is shown. If the button is not found, the window opens
    // with its own default.
    if (m_tipoForm == QLatin1String("F"))
        if (auto *o = w->findChild<QAbstractButton *>(QStringLiteral("optFornitori")))
            o->setChecked(true);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
}

// The base version is followed by the fields that are not bound to columns: looked-up
// descriptions, ABI, CAB, VAT rate and month names.
void frmAnagraficaClienti::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e : {ui->txtDesNazione,
                         ui->txtDesNazioneNascita,
                         ui->txtDesNazioneDomicilio,
                         ui->txtDesLingua,
                         ui->txtDesGruppoCliFor,
                         ui->txtDesValuta,
                         ui->txtDesSottoconto0,
                         ui->txtDesSottoconto1,
                         ui->txtABI,
                         ui->txtCAB,
                         ui->txtDesBancaAz,
                         ui->txtAliquota,
                         ui->txtDes1MeseEs,
                         ui->txtDes2MeseEs})
        e->clear();
    // The balances live in m_saldi and not only on screen, so they are zeroed before being
    // redrawn; otherwise the next refresh would bring back the previous party's amounts.
    std::fill(std::begin(m_saldi), std::end(m_saldi), Valuta());
    RefreshSaldi();
    // Starting values for an empty window. nuovoRecord() later replaces the one for prices on
    // delivery notes with the company's proposal.
    ui->chkFattRiepilogativa->setChecked(true);
    ui->chkPrezziDDT->setChecked(true);
    ui->optM->setChecked(true);
    // The last price list may have left the currency closed. It is reopened while a record is
    // being edited; in key entry a disabled field stays disabled.
    if (ui->txtCodiceValuta->isEnabled() || inStatoDati())
        ColoreControlloAttivo(ui->txtCodiceValuta);
    azzeraVariato();
}

// Proposals are written first and the dependent fields adjusted afterwards. The mark is reset at
// the end, so a new party left untouched does not count as changed. Agent and subagent start from
// the same proposed bracket.
void frmAnagraficaClienti::nuovoRecord()
{
    segnaNuovo(true);
    strumento(QStringLiteral("mnuPulisci"))->setEnabled(true);
    regolaMesi();
    regolaUltimiPrezzi();
    RefreshSaldi();
    ui->txtScaglioneProvvigioni->setText(m_proposte.scaglione);
    ui->txtScaglioneSubagente->setText(m_proposte.scaglione);
    ui->chkPrezziDDT->setChecked(m_proposte.prezziDDT);
    ui->chkScorporoIva->setChecked(m_proposte.scorporoIva);
    ui->txtSottoconto0->setText(m_proposte.sottoconto);
    regolaPersonaFisica();
    regolaTipoSoggettoFE();
    regolaAgente();
    azzeraVariato();
}

// Shows the values that the binding by name cannot show as they are. The dependent fields are not
// adjusted here but in dopoCaricamento().
void frmAnagraficaClienti::mostraSpeciali(const QVariantMap &riga)
{
    segnaNuovo(false);
    mostraSesso(ui->optM, ui->optF, riga.value(QStringLiteral("Sesso")).toString());
    ui->txtAliquota->setText(FormattaNumero(NumNullToZero(riga.value(QStringLiteral("Aliquota"))), 2));
    ui->txtLingua->setText(QString::number(NumNullToZero(riga.value(QStringLiteral("Lingua")))));
    // The first character of the column name picks the field: '1' and '2' for the months, anything
    // else for the day. Zero and Null are shown as blank and 3 as "03", the two-digit form that
    // mese() produces.
    for (const char *n : {"1 Mese Escluso", "2 Mese Escluso", "Scadenza al"}) {
        const double v = NumNullToZero(riga.value(QString::fromUtf8(n)));
        QLineEdit *e = n[0] == '1' ? ui->txt1MeseEs : n[0] == '2' ? ui->txt2MeseEs : ui->txtGiornoAl;
        e->setText(v == 0 ? QString() : FormattaMaschera(v, QStringLiteral("00")));
    }
    (void) mese(ui->txt1MeseEs, ui->txtDes1MeseEs);
    (void) mese(ui->txt2MeseEs, ui->txtDes2MeseEs);
    // The order of colonneSaldi() must match the meaning of the positions in RefreshSaldi():
    // opening, debits and credits, first of the period and then of the year.
    for (int i = 0; i < 6; ++i)
        m_saldi[i] = Valuta::daDb(riga.value(AnagraficaClienti::colonneSaldi().at(i)));
    RefreshSaldi();
    // "Saldo" shows the exposure as it is now, not what the row holds; the next save stores it.
    DatabaseAzienda &db = anagrafica().db();
    // A setting of "1" turns the exposure off: zero is shown and the calculation is not run at
    // all. An absent setting counts as "0".
    const bool senzaFido = LeggiRiferimentoMemo(db,
                                                QStringLiteral("Parametri: disabilita fido documenti"),
                                                QStringLiteral("0"))
                           == QLatin1String("1");
    ui->txtSaldo->setText(FormattaImporto(senzaFido ? Valuta() : CalcolaRischioCliente(db, chiave(), m_tipoForm)));
}

// Normalises a month field and shows the month's name: "3" becomes "03" with its name beside it. A
// text for which meseValido() answers 0 empties both fields without a message. The result says
// whether a month is left in the field.
bool frmAnagraficaClienti::mese(QLineEdit *campo, QLineEdit *nome)
{
    const QString testo = campo->text().trimmed();
    const int n = AnagraficaClienti::meseValido(testo);
    campo->setText(n ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString());
    nome->setText(n ? AnagraficaClienti::nomeMese(n) : QString());
    return n != 0;
}

// With a first month present, the second month and the day are opened, but only while a record is
// being edited. Without one they are closed in any state. `digitando` says that the user is still
// typing, so texts must not be thrown away yet.
void frmAnagraficaClienti::regolaMesi(bool digitando)
{
    const bool primo = !ui->txt1MeseEs->text().trimmed().isEmpty();
    if (primo) {
        if (inStatoDati()) {
            ColoraControlliAttivi(ui->txt2MeseEs);
            ColoraControlliAttivi(ui->txtGiornoAl);
            ui->lblGiornoAl->setEnabled(true);
        }
        return;
    }
    // Without a first month there is no second, nor a day to postpone to.
    ColoraControlliInattivi(ui->txt2MeseEs, !digitando);
    ColoraControlliInattivi(ui->txtGiornoAl, !digitando);
    ui->lblGiornoAl->setEnabled(false);
    if (!digitando)
        ui->txtDes2MeseEs->clear();
}

// Turning the management off also removes the proposal tick, so a disabled box cannot keep a set
// value and save it. Outside the data state the box stays closed whatever the first one says.
void frmAnagraficaClienti::regolaUltimiPrezzi()
{
    const bool gestiti = ui->chkGesUltimiPrezzi->isChecked();
    if (!gestiti)
        ui->chkProUltimiPrezzi->setChecked(false);
    ui->chkProUltimiPrezzi->setEnabled(gestiti && inStatoDati());
}

// Draws the six stored amounts, then two derived balances in fields 6 and 7. Both are recomputed
// from m_saldi at each call and kept nowhere else.
void frmAnagraficaClienti::RefreshSaldi()
{
    const Valuta *v = m_saldi;
    for (int i = 0; i < 6; ++i)
        campo<QLineEdit>(QStringLiteral("txtImporto%1").arg(i))->setText(FormattaImporto(v[i]));
    const Valuta iniziale = v[0] + v[3];
    // Debits add and credits subtract. With 100, 50, 30 for the period and 0, 200, 400 for the
    // year, the opening balance is 100 and the current one is 100 + 50 - 30 + 0 + 200 - 400 = -80.
    const Valuta attuale = v[0] + v[1] - v[2] + v[3] + v[4] - v[5];
    for (const auto &[indice, saldo] : {std::pair{6, iniziale}, std::pair{7, attuale}}) {
        // The amount is shown without its sign, which the letter beside it carries: -80 appears as
        // 80 with "A", a positive balance with "D", and zero with no letter.
        QString testo = FormattaImporto(saldo < Valuta() ? -saldo : saldo);
        campo<QLineEdit>(QStringLiteral("txtImporto%1").arg(indice))->setText(AllineaTestoDestra(testo, 16));
        campo<QLineEdit>(QStringLiteral("txtDA%1").arg(indice))
            ->setText(saldo.zero()       ? QString()
                      : saldo < Valuta() ? QStringLiteral("A")
                                         : QStringLiteral("D"));
    }
}

// Descriptions come first and the regola... methods follow, once the fields they depend on are
// filled. The mark is reset last, because none of these writes comes from the user.
void frmAnagraficaClienti::dopoCaricamento(const QVariantMap &)
{
    strumento(QStringLiteral("mnuPulisci"))->setEnabled(true);
    mostraDescrizioni();
    regolaMesi();
    regolaUltimiPrezzi();
    regolaPersonaFisica();
    regolaTipoSoggettoFE();
    regolaAgente();
    azzeraVariato();
}

// `annulla` can be left out when just the text is wanted, as when a stored record is shown: there
// is no entry to refuse then.
QString frmAnagraficaClienti::descrizioneConto(const QString &codice, bool *annulla)
{
    return GetDescrizioneConto(anagrafica().db(), codice, annulla);
}

// Reads the codes from the fields, so the row must already be on screen. Bank, agency and price
// list are included although their descriptions are bound columns, because their lookups also
// supply ABI, CAB and the state of the currency field.
void frmAnagraficaClienti::mostraDescrizioni()
{
    ui->txtDesSottoconto0->setText(descrizioneConto(ui->txtSottoconto0->text().trimmed()));
    ui->txtDesSottoconto1->setText(descrizioneConto(ui->txtSottoconto1->text().trimmed()));
    // Descriptions the row does not keep come from their tables.
    frmAnagraficaBase::mostraDescrizioni({ui->txtCodiceNazione,
                                          ui->txtCodiceNazioneNascita,
                                          ui->txtCodiceNazioneDomicilio,
                                          ui->txtLingua,
                                          ui->txtCodiceValuta,
                                          ui->txtNumeroListino,
                                          ui->txtCodiceBanca,
                                          ui->txtCodiceAgenzia,
                                          ui->txtCodGruppoCliFor,
                                          ui->txtCodiceAgenziaAz});
}

// The reverse of mostraSpeciali(). Each insert replaces a value already present in the map under
// the same column name.
void frmAnagraficaClienti::leggiSpeciali(QVariantMap &v) const
{
    leggiSesso(ui->optM, ui->optF, v);
    v.insert(QStringLiteral("Aliquota"), NumNullToZero(ui->txtAliquota->text()));
    v.insert(QStringLiteral("Lingua"), NumNullToZero(ui->txtLingua->text()));
    // A customer is never a carrier.
    if (m_tipoForm != QLatin1String("F"))
        v.insert(QStringLiteral("FlagVettore"), 0);
    // These columns are also bound by name in the constructor; the insert makes the field's text,
    // untrimmed, the value that is saved. The first letter picks the field: N, P and S for the
    // first three, and the remaining case is ContrCostoRic.
    for (const char *n : {"NumeroIscrizioneAlbo", "Protocollo Esenzione", "SottocontoApparten", "ContrCostoRic"}) {
        QLineEdit *e = campo<QLineEdit>(n[0] == 'N'   ? QStringLiteral("txtIscrizioneAlbo")
                                        : n[0] == 'P' ? QStringLiteral("txtProtocolloEsenzione")
                                        : n[0] == 'S' ? QStringLiteral("txtSottoconto0")
                                                      : QStringLiteral("txtSottoconto1"));
        if (e)
            v.insert(QString::fromUtf8(n), e->text());
    }
}

// Copies the screen into a plain structure so that the engine can apply the rules without knowing
// the widgets. The engine names the first thing to correct, and the window takes the user there.
// False stops the save.
bool frmAnagraficaClienti::verificaObbligatori()
{
    AnagraficaClienti::Dati d;
    d.codice = chiave();
    d.ragioneSociale = ui->txtRagioneSociale->text();
    d.nazione = ui->txtCodiceNazione->text();
    d.partitaIva = ui->txtPI->text();
    d.codiceFiscale = ui->txtCF->text();
    d.indirizzo = ui->txtIndirizzo->text();
    d.localita = ui->txtLocalità->text();
    d.cap = ui->txtCap->text();
    d.provincia = ui->txtProvincia->text();
    d.tipoSoggettoFE = ui->cmbTipoSoggettoFE->currentIndex();
    d.codiceSDI = ui->txtCodiceUnivocoPA->text();
    d.pec = ui->txtPEC->text();
    d.pagamento = ui->txtCodicePagamento->text();
    // The party's own bank is passed as the ABI and CAB on show, which the bank lookups fill in,
    // while the company's bank is passed by its codes.
    d.abi = ui->txtABI->text();
    d.cab = ui->txtCAB->text();
    d.bancaAzienda = ui->txtCodiceBancaAz->text();
    d.agenziaAzienda = ui->txtCodiceAgenziaAz->text();
    d.subagente = ui->txtCodSubagente->text();
    d.scaglioneSubagente = ui->txtScaglioneSubagente->text();
    d.listino = ui->txtNumeroListino->text();
    d.scorporoIva = ui->chkScorporoIva->isChecked();
    d.valuta = ui->txtCodiceValuta->text();
    using C = AnagraficaClienti::Campo;
    const C esito = anagrafica().verificaObbligatori(d, didascalia());
    QWidget *f = nullptr;
    switch (esito) {
    case C::Nessuno:
        return true;
    case C::Codice:
        // The key field is made active again first, since a disabled widget cannot take the focus.
        ColoreControlloAttivo(ui->txtCodiceCliente);
        f = ui->txtCodiceCliente;
        break;
    case C::RagioneSociale:
        f = ui->txtRagioneSociale;
        break;
    case C::Nazione:
        f = ui->txtCodiceNazione;
        break;
    case C::PartitaIva:
        f = ui->txtPI;
        break;
    case C::CodiceFiscale:
        f = ui->txtCF;
        break;
    case C::Indirizzo:
        f = ui->txtIndirizzo;
        break;
    case C::Localita:
        f = ui->txtLocalità;
        break;
    case C::Cap:
        f = ui->txtCap;
        break;
    case C::Provincia:
        f = ui->txtProvincia;
        break;
    case C::TipoSoggettoFE:
        f = ui->cmbTipoSoggettoFE;
        break;
    case C::CodiceSDI:
        f = ui->txtCodiceUnivocoPA;
        break;
    case C::PEC:
        f = ui->txtPEC;
        break;
    case C::Banca:
        f = ui->txtCodiceBanca;
        break;
    case C::BancaAzienda:
        f = ui->txtCodiceBancaAz;
        break;
    case C::Pagamento:
        f = ui->txtCodicePagamento;
        break;
    case C::ScaglioneSubagente:
        // regolaAgente() may have closed this field, so it is made active before the user is sent
        // to it.
        ColoreControlloAttivo(ui->txtScaglioneSubagente);
        f = ui->txtScaglioneSubagente;
        break;
    case C::ScorporoIva:
        f = ui->chkScorporoIva;
        break;
    case C::Valuta:
        f = ui->txtCodiceValuta;
        break;
    }
    // An outcome without a case above still returns false, without moving the focus.
    if (f) {
        // The field may sit on another page.
        for (QWidget *p = f->parentWidget(); p; p = p->parentWidget())
            if (ui->tabDati->indexOf(p) >= 0) {
                // The page comes forward before the focus is set, so that the user sees the field
                // in question. The search climbs from the field through its parents until one of
                // them is a page of the tab.
                ui->tabDati->setCurrentWidget(p);
                break;
            }
        f->setFocus(Qt::OtherFocusReason);
        // Combo boxes and check boxes can be the target too; just a line edit has text to select.
        if (auto *e = qobject_cast<QLineEdit *>(f))
            e->selectAll();
    }
    return false;
}

// For a new party the code is settled right before writing, and a failure there stops the save
// before anything of the party is written.
bool frmAnagraficaClienti::Salva_Record()
{
    if (nuovo() && !prendiCodiceLibero([this] { return anagrafica().primoCodiceLibero(); }))
        return false;
    // Taken after the free code is settled, which may change the key, and before the base saves,
    // so that it does not depend on the state the save leaves the window in.
    const QString k = chiave();
    if (!frmAnagraficaSoggettoBase::Salva_Record())
        return false;
    (void) ScriviRiferimento(anagrafica().db(),
                             m_tipoForm == QLatin1String("F") ? QStringLiteral("Ultimo fornitore salvato")
                                                              : QStringLiteral("Ultimo cliente salvato"),
                             k);
    // The note of the last saved party is a convenience: its result is discarded, and the save
    // counts as done even if that write fails.
    return true;
}

// Opens a further window of the same type. The menu command is tried first; when it does not run,
// the window is created here. A type other than "F" or "C" has no command and nothing happens.
void frmAnagraficaClienti::F3Chiave()
{
    const QString comando = m_tipoForm == QLatin1String("F")   ? QStringLiteral("mnuFornitori")
                            : m_tipoForm == QLatin1String("C") ? QStringLiteral("mnuClienti")
                                                               : QString();
    if (comando.isEmpty() || RegistroFinestre::eseguiComando(comando))
        return;
    if (QWidget *w = RegistroFinestre::crea(QStringLiteral("frmAnagraficaClienti"))) {
        // The type is passed by property name, as the registry returns a plain QWidget, and before
        // the window is shown.
        w->setProperty("TipoForm", m_tipoForm);
        MostraFinestraMDI(w, this);
    }
}

// The recipient code applies to the kinds at index 1 and 2; for the others the field is closed but
// its text is not cleared. The combo box also signals changes made by the program, as when the
// window is cleared, hence the return outside the data state.
void frmAnagraficaClienti::regolaTipoSoggettoFE()
{
    if (!inStatoDati())
        return;
    const int k = ui->cmbTipoSoggettoFE->currentIndex();
    const bool on = k == 1 || k == 2;
    ui->lblCodiceUnivocoPA->setEnabled(on);
    ui->cwsFE->setEnabled(on); // the recipient-code query serves these two kinds only
    if (on)
        ColoreControlloAttivo(ui->txtCodiceUnivocoPA);
    else
        ColoreControlloInattivo(ui->txtCodiceUnivocoPA);
}

// A subagent makes sense only under an agent. Removing the agent clears the subagent's code and
// name, while the subagent's bracket keeps its text and is just closed.
void frmAnagraficaClienti::regolaAgente()
{
    if (!inStatoDati())
        return;
    const bool on = !ui->txtCodAgente->text().trimmed().isEmpty();
    if (on) {
        ColoreControlloAttivo(ui->txtCodSubagente);
        ColoreControlloAttivo(ui->txtScaglioneSubagente);
    } else {
        if (!ui->txtCodSubagente->text().isEmpty()) {
            ui->txtCodSubagente->clear();
            ui->txtRagSubagente->clear();
        }
        ColoreControlloInattivo(ui->txtCodSubagente);
        ColoreControlloInattivo(ui->txtScaglioneSubagente);
    }
    ui->lblSubagente->setEnabled(on);
    ui->lblScaglioneSubagente->setEnabled(on);
}

// Works out BBAN and IBAN from what is on screen. Missing data is reported before the question
// about overwriting, so the user is not asked to confirm something that could not be done. The
// results go into the fields and are stored with the next save.
void frmAnagraficaClienti::calcolaBBAN()
{
    auto &db = anagrafica().db();
    // The nation's ISO code comes from its table, since the window shows no field for it; the IBAN
    // needs it as its country part.
    const QString iso = GetCodiceISONazione(db, ui->txtCodiceNazione->text().trimmed()).trimmed();
    const auto impossibile = [this](const QString &perche) {
        avvisi().beep();
        mostraInformazione(QStringLiteral("Impossibile calcolare i codici.\r") + perche, didascalia());
    };
    // An empty nation and a nation without an ISO code get the same message, as both leave the
    // IBAN without a country.
    if (ui->txtCodiceNazione->text().trimmed().isEmpty() || iso.isEmpty()) {
        impossibile(QStringLiteral("Non è stata specificata alcuna nazione oppure una nazione senza codice ISO."));
        return;
    }
    if (ui->txtABI->text().trimmed().isEmpty() || ui->txtCAB->text().trimmed().isEmpty()
        || ui->txtNumeroCC->text().trimmed().isEmpty()) {
        impossibile(
            QStringLiteral("Per poter effettuare il calcolo dei codici IBAN e BBAN deveno essere specificati il "
                           "codice ABI, il codice CAB (banca/agenzia) ed il numero di conto corrente."));
        return;
    }
    // The question is put when a BBAN is already there, and its default answer is No, so pressing
    // Enter in haste keeps the present codes.
    if (!ui->txtBban->text().trimmed().isEmpty()) {
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral("Attenzione, verranno sovrascritti gli attuali codici IBAN e BBAN.\r"
                                            "Vuoi continuare con il calcolo dei nuovi codici?"),
                             didascalia(),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Informazione,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si)
            return;
    }
    const QString bban = AnagraficaClienti::calcolaBBAN(ui->txtABI->text().trimmed(),
                                                        ui->txtCAB->text().trimmed(),
                                                        ui->txtNumeroCC->text().trimmed());
    // An empty result leaves both fields as they were, so an old pair of codes is not half
    // replaced.
    if (bban.isEmpty())
        return;
    ui->txtBban->setText(bban);
    // The IBAN is derived from the BBAN just computed, so the two fields always change together
    // here.
    ui->txtIBAN->setText(CalcolaCheckIBAN(bban, iso));
}
