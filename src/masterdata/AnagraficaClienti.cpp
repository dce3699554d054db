/*
 * Serves customers and suppliers with one class, where m_tipo ("C" or "F") decides the table, the
 * default subaccount and the archive searched for duplicates. It formats codes, reads the
 * company's defaults for a new record, supplies the texts of the choice lists and runs the checks
 * before saving. Those checks go from the basic fields to the electronic invoicing rules, then to
 * payment, identity, price list and currency. They stop at the first unresolved problem and return
 * its field, so the caller can move the focus there.
 */
#include "masterdata/AnagraficaClienti.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"

namespace {

// Replaces the caller's title on the electronic invoicing messages, so the user can see which
// group of checks refused the record.
const QString TitoloFE = QStringLiteral("Verifica dati per fatture elettroniche");

} // namespace

// Any type other than "F" is treated as "C". The key column is called "Codice Cliente" in the
// suppliers table as well.
AnagraficaClienti::AnagraficaClienti(DatabaseAzienda &db, const QString &tipo)
    : AnagraficaSoggetto(db, tabellaPer(tipo), QStringLiteral("Codice Cliente"))
    , m_tipo(tipo == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C"))
{}

// Depends only on its argument, because the constructor calls it before m_tipo has been
// initialised.
QString AnagraficaClienti::tabellaPer(const QString &tipo)
{
    return tipo == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori") : QStringLiteral("Anagrafica Clienti");
}

// Type and table must change together; otherwise the duplicate searches would look in one archive
// while the rows came from the other.
void AnagraficaClienti::impostaTipo(const QString &tipo)
{
    m_tipo = tipo == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
    impostaTabella(tabellaPer(m_tipo));
}

// "125" becomes "000125"; blank text or "12A" gives an empty string. Unlike the agents' version,
// this one has no test that refuses zero.
QString AnagraficaClienti::formattaCodice(const QString &testo)
{
    const QString cifre = EstraiCifre(testo.trimmed());
    if (cifre.isEmpty() || ContieneNonCifre(testo.trimmed()))
        return {};
    return FormattaCodice6Cifre(cifre);
}

// Works from the last code alone and does not look for gaps among the earlier ones.
QString AnagraficaClienti::primoCodiceLibero()
{
    return codiceSeguente(ultimoCodice());
}

// If the query fails or the company row is missing, the caller gets a default-constructed Proposte
// rather than an error.
AnagraficaClienti::Proposte AnagraficaClienti::leggiProposte()
{
    Proposte p;
    Query qy(db());
    // Only this column depends on the type. A column name cannot be a bound parameter, so it is
    // quoted as an identifier and inserted into the text; the read by index 3 stays the same for
    // both types.
    const QString sottoconto = m_tipo == QLatin1String("F") ? QStringLiteral("SottocontoFornitori")
                                                            : QStringLiteral("SottocontoClienti");
    if (!qy.esegui(QStringLiteral(
                       "SELECT \"Scaglione provvigioni prop\", \"Stampa prezzi in DDT\", \"Scorporo iva\", %1 "
                       "FROM \"Tabella Azienda\"")
                       .arg(DialettoSql::id(sottoconto)),
                   {})
        || !qy.next())
        return p;
    const QString s = qy.valore(0).toString();
    // The bracket is a single character: "AB" is cut to "A", and an empty or NULL value becomes
    // one space.
    p.scaglione = s.isEmpty() ? QStringLiteral(" ") : s.left(1);
    p.prezziDDT = qy.valore(1).toLongLong() != 0;
    p.scorporoIva = qy.valore(2).toLongLong() != 0;
    p.sottoconto = qy.valore(3).toString();
    return p;
}

// Searches only the archive of the current type, so a supplier with the same number does not count
// as a duplicate of a customer.
bool AnagraficaClienti::esistePartitaIva(const QString &partitaIva)
{
    return EsistePartitaIva(db(), m_tipo, partitaIva.trimmed());
}

bool AnagraficaClienti::esisteCodiceFiscale(const QString &codiceFiscale)
{
    return EsisteCodiceFiscale(db(), m_tipo, codiceFiscale.trimmed());
}

QString AnagraficaClienti::calcolaBBAN(const QString &abi, const QString &cab, const QString &conto)
{
    return ComponiBBAN(abi, cab, conto);
}

QStringList AnagraficaClienti::tipiSoggettoAllegati()
{
    return {QStringLiteral("Titolare di Partita IVA"),
            QStringLiteral("Non titolare di Partita IVA"),
            QStringLiteral("Non residente persona giuridica"),
            QStringLiteral("Non residente persona fisica"),
            QStringLiteral("Non residente assoc. senza pers. giurid.")};
}

QStringList AnagraficaClienti::modalitaCorrispondenza()
{
    return {QStringLiteral("Non definito"),
            QStringLiteral("Email ordinaria"),
            QStringLiteral("Posta cartacea"),
            QStringLiteral("Email PEC")};
}

// The position of each text is the number that verificaObbligatori tests in tipoSoggettoFE: 0
// undefined, 1 public body, 2 SDI code, 3 PEC, 4 exempt. Reordering the list or inserting an entry
// would attach the checks to the wrong choices.
QStringList AnagraficaClienti::tipiSoggettoFE()
{
    return {QStringLiteral("Non definito"),
            QStringLiteral("Ente Pubblico"),
            QStringLiteral("Sogg. con codice SDI"),
            QStringLiteral("Sogg. con PEC"),
            QStringLiteral("Sogg. esonerato obbligo FE")};
}

// Two kinds of check are mixed here. Mandatory ones show a message and always return their field;
// the others ask through daCorreggere and return the field only if the user chooses to correct it,
// otherwise the checks continue. Nessuno therefore means that the user accepted any remaining
// warnings, not that there were none.
AnagraficaClienti::Campo AnagraficaClienti::verificaObbligatori(const Dati &d, const QString &titolo)
{
    // Shows the message and hands back the field, so each check fits in one return. The texts hold
    // accented letters, hence the conversion from UTF-8.
    const auto semplice = [&](const char *testo, Campo c) {
        obbligatorio(QString::fromUtf8(testo), titolo);
        return c;
    };
    const auto fe = [&](const char *testo, Campo c) {
        obbligatorio(QString::fromUtf8(testo), TitoloFE);
        return c;
    };
    // True means go back and correct. It is placed after && in the conditions below, so the
    // question appears only when the problem exists.
    const auto daCorreggere = [&](const QString &testo) { return correggere(testo, titolo); };

    switch (verificaPrimi(d.codice, d.ragioneSociale, d.nazione, titolo)) {
    case Primo::Codice:
        return Campo::Codice;
    case Primo::RagioneSociale:
        return Campo::RagioneSociale;
    case Primo::Nazione:
        return Campo::Nazione;
    case Primo::Nessuno:
        break;
    }

    // Area 0 stands for Italy and steers both the invoicing rules and the later identity check.
    const bool italiano = GetAreaNazione(db(), d.nazione.trimmed()) == 0;
    // Trimmed and upper-cased for the comparisons only: "xxxxxxx" passes as "XXXXXXX", but the
    // caller's data is left as typed.
    const QString sdi = d.codiceSDI.trimmed().toUpper();
    // The whole block runs only for customers and only when the setting is "1"; suppliers go
    // straight on to the payment check.
    if (LeggiRiferimento(db(), QStringLiteral("Parametri: controlli fe clienti"), QStringLiteral("0"))
            == QLatin1String("1")
        && m_tipo == QLatin1String("C")) {
        if (!italiano) {
            if (d.partitaIva.trimmed().isEmpty())
                return fe("Per i soggetti esteri occorre indicare la partita IVA", Campo::PartitaIva);
            if (d.indirizzo.trimmed().isEmpty())
                return fe("L'indirizzo è un campo obbligatorio", Campo::Indirizzo);
            if (d.localita.trimmed().isEmpty())
                return fe("La località è un campo obbligatorio", Campo::Localita);
            if (d.cap.trimmed().isEmpty())
                return fe("Il CAP è un campo obbligatorio (se non disponibile compilare con 5 zeri)", Campo::Cap);
            // Only the length is tested, not that the characters are digits: "00000" passes and
            // "123" is refused.
            if (d.cap.trimmed().size() != 5)
                return fe("Il CAP deve essere lungo 5 caratteri (se necessario formattare con gli zeri a sinistra)",
                          Campo::Cap);
            // The reverse of the Italian rule below, where the province is required.
            if (!d.provincia.trimmed().isEmpty())
                return fe("Per i soggetti stranieri la provincia non deve essere compilata", Campo::Provincia);
            if (d.tipoSoggettoFE == 0)
                return fe("Indicare la tipologia di soggetto per la fatturazione elettronica", Campo::TipoSoggettoFE);
            // San Marino has its own rule: the fixed code is demanded only for type 2, and the
            // other defined types pass without a look at the SDI code.
            if (GetCodiceISONazione(db(), d.nazione.trimmed()).trimmed().toUpper() == QLatin1String("SM")) {
                if (d.tipoSoggettoFE == 2 && sdi != QLatin1String("2R4GTO8"))
                    return fe("Per i soggetti passivi d'imposta sammarinesi nel codice SDI deve essere indicato il "
                              "valore '2R4GTO8'",
                              Campo::CodiceSDI);
            } else {
                // For the remaining foreign countries both conditions are needed, type 2 and the
                // conventional code of seven X. The type is tested first, so the user corrects the
                // choice before the code that depends on it.
                if (d.tipoSoggettoFE != 2)
                    return fe("Per i soggetti stranieri tipo di soggetto deve essere indicato 'Soggetto con cod. SDI'",
                              Campo::TipoSoggettoFE);
                if (sdi != QLatin1String("XXXXXXX"))
                    return fe("Per i soggetti stranieri nel codice SDI deve essere indicato il valore 'XXXXXXX'",
                              Campo::CodiceSDI);
            }
        } else {
            // One of the two numbers is enough. When both are missing, the VAT number gets the
            // focus.
            if (d.partitaIva.trimmed().isEmpty() && d.codiceFiscale.trimmed().isEmpty())
                return fe("Indicare almeno un valore fra codice fiscale e partita IVA", Campo::PartitaIva);
            if (d.indirizzo.trimmed().isEmpty())
                return fe("L'indirizzo è un campo obbligatorio", Campo::Indirizzo);
            if (d.localita.trimmed().isEmpty())
                return fe("La località è un campo obbligatorio", Campo::Localita);
            if (d.cap.trimmed().isEmpty())
                return fe("Il CAP è un campo obbligatorio", Campo::Cap);
            if (d.cap.trimmed().size() != 5)
                return fe("Il CAP deve essere lungo 5 caratteri (se necessario formattare con gli zeri a sinistra)",
                          Campo::Cap);
            if (d.provincia.trimmed().isEmpty())
                return fe("La provincia è un campo obbligatorio", Campo::Provincia);
            if (d.provincia.trimmed().size() != 2)
                return fe("La provincia deve avere una lunghezza di 2 caratteri", Campo::Provincia);
            // The subject type decides which delivery address is needed: a 6-character code for
            // public bodies, a 7-character one for private subjects, or a PEC address. Type 4,
            // exempt, falls to the default and needs none.
            switch (d.tipoSoggettoFE) {
            case 0:
                return fe("Indicare la tipologia di soggetto per la fatturazione elettronica", Campo::TipoSoggettoFE);
            case 1:
                if (sdi.isEmpty())
                    return fe("Il codice SDI è un campo obbligatorio", Campo::CodiceSDI);
                if (sdi.size() != 6)
                    return fe("Il codice SDI per gli Enti Pubblici deve essere di 6 caratteri di lunghezza",
                              Campo::CodiceSDI);
                break;
            case 2:
                if (sdi.isEmpty())
                    return fe("Il codice SDI è un campo obbligatorio", Campo::CodiceSDI);
                if (sdi.size() != 7)
                    return fe("Il codice SDI per i soggetti privati deve essere di 7 caratteri di lunghezza",
                              Campo::CodiceSDI);
                // The foreign placeholder also has seven characters, so it passes the length test
                // and must be excluded by name.
                if (sdi == QLatin1String("XXXXXXX"))
                    return fe("Per i soggetti italiani non si deve utilizzare il codice univoco 'XXXXXXX'",
                              Campo::CodiceSDI);
                break;
            case 3:
                if (d.pec.trimmed().isEmpty())
                    return fe("La PEC è un campo obbligatorio", Campo::PEC);
                break;
            default:
                break;
            }
        }
        // Bank data that the payment type needs.
        const QString tipoPagamento = GetTipoPagamento(db(), d.pagamento.trimmed()).trimmed().toUpper();
        // These types need the customer's own bank, and one missing code out of ABI and CAB is
        // enough to raise the question. The user may still go on without them.
        if (tipoPagamento == QLatin1String("TR") || tipoPagamento == QLatin1String("RB")
            || tipoPagamento == QLatin1String("CE")) {
            if ((d.abi.trimmed().isEmpty() || d.cab.trimmed().isEmpty())
                && daCorreggere(
                    QStringLiteral("Con la modalità di pagamento indicata occorre compilare il codice banca e "
                                   "codice agenzia completi di ABI e CAB.")))
                return Campo::Banca;
        } else if (tipoPagamento == QLatin1String("BO") || tipoPagamento == QLatin1String("RI")) {
            // These types concern the company's bank instead, so the customer's ABI and CAB are
            // not examined.
            if ((d.bancaAzienda.trimmed().isEmpty() || d.agenziaAzienda.trimmed().isEmpty())
                && daCorreggere(
                    QStringLiteral("Con la modalità di pagamento indicata occorre indicare la Banca Azienda.")))
                return Campo::BancaAzienda;
        }
    }

    // From here on the checks apply to suppliers too, and whatever the invoicing setting is.
    if (d.pagamento.trimmed().isEmpty())
        return semplice("Il codice pagamento e' un campo obbligatorio.", Campo::Pagamento);
    // The bracket is required only when a subagent has been entered.
    if (!d.subagente.trimmed().isEmpty() && d.scaglioneSubagente.trimmed().isEmpty())
        return semplice("Lo scaglione del subagente è un campo obbligatorio.", Campo::ScaglioneSubagente);
    // Foreign subjects keep their numbers unverified, as the agents do.
    if (italiano) {
        switch (verificaIdentita(d.partitaIva, d.codiceFiscale, titolo)) {
        case Identita::PartitaIva:
            return Campo::PartitaIva;
        case Identita::CodiceFiscale:
            return Campo::CodiceFiscale;
        case Identita::Valida:
            break;
        }
    }
    // The price list and the VAT split must agree in both directions. A VAT-inclusive list with
    // the split off raises the first question, an exclusive list with the split on raises the
    // second, and no list means no check.
    if (!d.listino.trimmed().isEmpty()) {
        const bool ivaInclusa = IsListinoIvaInclusa(db(), d.listino.trimmed());
        if (ivaInclusa && !d.scorporoIva
            && daCorreggere(
                QStringLiteral("Con i listini IVA inclusa si deve impostare lo scorporo IVA a fine fattura.")))
            return Campo::ScorporoIva;
        if (!ivaInclusa && d.scorporoIva
            && daCorreggere(
                QStringLiteral("Con i listini IVA esclusa non si deve impostare lo scorporo IVA a fine fattura.")))
            return Campo::ScorporoIva;
    }
    const QString euro = Sessione::corrente().azienda.CodiceValutaEuro.trimmed();
    // The field is meant to stay empty for the accounting currency. The test for an empty field
    // comes first, so that a blank currency never matches a euro code that is itself blank.
    if (!d.valuta.trimmed().isEmpty() && d.valuta.trimmed() == euro) {
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral("Il codice valuta indicato è uguale al codice della 'Valuta di conto', in "
                                            "questo caso si consiglia di lasciare il campo codice valuta vuoto.\r\n"
                                            "Si desidera proseguire ugualmente?"),
                             titolo,
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)
            != Avvisi::Risposta::Si) {
            // Any answer other than yes, not just an explicit no, returns to the currency field.
            avvisi().beep();
            return Campo::Valuta;
        }
    }
    return Campo::Nessuno;
}

// Zero means not a month: "7" and "07" give 7, while "13", "0", "3.5" and blank text all give 0.
int AnagraficaClienti::meseValido(const QString &testo)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 12 ? n : 0;
}

// Month 1 is at index 0. Outside 1 to 12 the result is a null string, so the 0 returned by
// meseValido can be passed in directly.
QString AnagraficaClienti::nomeMese(int mese)
{
    static const QStringList nomi = {QStringLiteral("Gennaio"),
                                     QStringLiteral("Febbraio"),
                                     QStringLiteral("Marzo"),
                                     QStringLiteral("Aprile"),
                                     QStringLiteral("Maggio"),
                                     QStringLiteral("Giugno"),
                                     QStringLiteral("Luglio"),
                                     QStringLiteral("Agosto"),
                                     QStringLiteral("Settembre"),
                                     QStringLiteral("Ottobre"),
                                     QStringLiteral("Novembre"),
                                     QStringLiteral("Dicembre")};
    return mese >= 1 && mese <= 12 ? nomi.at(mese - 1) : QString();
}

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid. The first three columns are the opening, debit and credit balances of the period;
// the last three repeat that order for the progressive ones.
const QStringList &AnagraficaClienti::colonneSaldi()
{
    static const QStringList colonne = {QStringLiteral("SaldoInizPeriodo"),
                                        QStringLiteral("SaldoDarePeriodo"),
                                        QStringLiteral("SaldoAverePeriodo"),
                                        QStringLiteral("SaldoInizProgress"),
                                        QStringLiteral("SaldoDareProgress"),
                                        QStringLiteral("SaldoAvereProgress")};
    return colonne;
}
