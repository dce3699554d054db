/*
 * Gathers the settings that documents work with into one ParametriDocumento: fixed amounts, the
 * company's row, two VAT rates and a set of keyed settings. LeggiParametriDocumento is the way in
 * and goes through the read memory, while the static function of nearly the same name does the
 * reading. The company's row must be read before the VAT rates, since it supplies their codes. A
 * table that can't be read or has no row leaves its fields at their initial values, with no error
 * returned. The remaining functions read, store and tidy the captions of the free fields, kept
 * under keys that start with the document type's prefix.
 */
#include "documents/ParametriDocumento.h"
#include "core/db/MemoriaLetture.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "documents/TipiDocumento.h"

#include <cmath>
#include <optional>

namespace {

// Counts as true for a number other than 0, so 1 and -1 both switch a setting on. Null and text
// that is not a number give false.
bool flag(const QVariant &v)
{
    return !v.isNull() && v.toDouble() != 0;
}

// The default replaces Null alone; an empty text that is stored stays empty.
QString testo(const QVariant &v, const QString &predefinito = {})
{
    return v.isNull() ? predefinito : v.toString();
}

// The lookup is given a local copy, so the code kept in the parameters can't be changed by it.
double aliquota(DatabaseAzienda &db, const QString &codice)
{
    QString c = codice;
    return NumNullToZero(GetAliquotaIva(db, c));
}

} // namespace

// `tipo` may be null: the default reason, the colour and the free text are then not read, and the
// keyed settings are looked up without a prefix. `titolo` is used just as the title of the warning
// about the missing VAT code.
static ParametriDocumento leggiParametriDocumento(DatabaseAzienda &db, const TipoDocumento *tipo, const QString &titolo)
{
    ParametriDocumento p;
    {
        // The inner block ends this query before the next one starts.
        Query q(db);
        if (q.esegui(QStringLiteral("SELECT * FROM \"Importi Fissi\""), {}) && q.next()) {
            // The columns are numbered from 1 and the arrays from 0: i = 0 reads "Fino a 1" and
            // "Importo 1", i = 6 reads "Fino a 7" and "Importo 7".
            for (int i = 0; i < 7; ++i) {
                p.importiFissi.finoA[i] = q.valuta(QStringLiteral("Fino a %1").arg(i + 1));
                p.importiFissi.importo[i] = q.valuta(QStringLiteral("Importo %1").arg(i + 1));
            }
            p.importiFissi.importoMinimoFattura = q.valuta(QStringLiteral("Importo minimo fattura"));
            p.importiFissi.bolloFatturaEsente = q.valuta(QStringLiteral("Bollo fattura esente"));
            p.importiFissi.bolloTrattaItaliana = float(q.numero(QStringLiteral("Bollo tratta italiana")));
            p.importiFissi.arrotondamentoBolloTratta = q.valuta(QStringLiteral("Arrotondamento bollo tratta"));
            p.importiFissi.valoreMinimoBolloTratta = q.valuta(QStringLiteral("Valore minimo bollo tratta"));
        }
    }
    Query q(db);
    if (q.esegui(QStringLiteral("SELECT * FROM \"Tabella Azienda\""), {}) && q.next()) {
        // Reads from the row `q` stands on, so it is usable only while that row is current. The
        // names are decoded as UTF-8 because some have accents, as in "Richiedi quantità per
        // barcode".
        const auto v = [&](const char *c) { return q.valore(QString::fromUtf8(c)); };
        if (tipo) {
            QString causale;
            // Some types have a second column for the reason, and it wins when it holds more than
            // spaces. A value of "  " trims to nothing and falls back to the main column, whose
            // text is taken as stored, without trimming.
            if (!tipo->colonnaCausaleAlternativa.isEmpty())
                causale = testo(q.valore(tipo->colonnaCausaleAlternativa)).trimmed();
            if (causale.isEmpty())
                causale = testo(q.valore(tipo->colonnaCausale));
            p.causalePredefinita = causale;
            // A Null colour keeps the initial one, because converting it would give 0, which is a
            // value like any other.
            const QVariant colore = q.valore(tipo->colonnaColore);
            if (!colore.isNull())
                p.coloreDocumento = colore.toLongLong();
            p.testoLibero = testo(q.valore(tipo->colonnaTestoLibero));
        }
        p.bloccaDocumentiStampati = flag(v("Disabilita fatture stampate"));
        p.abilitaImporti = flag(v("Abilita importi in DocVe"));
        p.gestioneProvvigioni = flag(v("Gestione provvigioni"));
        p.gestioneProvvigioniSub = flag(v("Gestione provvigioni sub"));
        p.abilitaDestinazioneFatture = flag(v("Abilita destinazione fattimm"));
        p.disabilitaDescrizione2 = flag(v("Disabilita descrizione 2"));
        p.nonStampareDescrizione2 = flag(v("Non stampare descrizione 2"));
        p.abilitaLotto = flag(v("Abilita Lotto"));
        p.abilitaContropartite = flag(v("Abilita contropartite docven"));
        p.statoDaConfermare = flag(v("Stato da confermare ordimp"));
        p.noRiferimentiDDTSuDifferite = flag(v("No riferimenti ddt su fatture differite"));
        p.stampaControvalore = flag(v("Stampa controvalore lire/euro"));
        p.disabilitaStampaAgente = flag(v("Disabilita stampa agente su DocVe"));
        p.codiceIvaStandard = testo(v("Codice Iva Standard"));
        p.codiceIvaSpeseIncasso = testo(v("Codice Iva Spese Incasso"));
        p.avvisaPerInesistenza = flag(v("Avvisa per inesistenza"));
        p.richiediQuantitaBarcode = flag(v("Richiedi quantità per barcode"));
        p.deposito = testo(v("Deposito"));
        // The warning doesn't stop the reading; the parameters are returned with the blank code.
        // It appears only when the company's row was read, so a failed query doesn't raise it.
        if (p.codiceIvaStandard.trimmed().isEmpty()) {
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Attenzione: per un calcolo corretto dei documenti completare i "
                                              "parametri azienda indicando il codice iva standard."),
                               titolo,
                               Avvisi::Icona::Avviso);
        }
        p.stampaColliDDT = flag(v("Stampa colonna colli in DDT"));
        p.specchiettoNoteFatture = flag(v("Specchietto note aggiuntive su fatture"));
        p.noteAggiuntiveFatture = testo(v("Note aggiuntive su fatture"));
        p.fontNoteFatture = testo(v("Fontname note aggiuntive su fatture"), QStringLiteral("Arial"));
        // Null has to be tested apart, since it would convert to 0. A stored 0 is kept as 0, and
        // just a missing size becomes 8.
        p.fontSizeNoteFatture = v("Fontsize note aggiuntive su fatture").isNull()
                                    ? 8
                                    : v("Fontsize note aggiuntive su fatture").toDouble();
        p.fontBoldNoteFatture = flag(v("Fontbold note aggiuntive su fatture"));
        p.specchiettoNoteDDT = flag(v("Specchietto note aggiuntive su DDT"));
        p.noteAggiuntiveDDT = testo(v("Note aggiuntive su DDT"));
        p.fontNoteDDT = testo(v("Fontname note aggiuntive su DDT"), QStringLiteral("Arial"));
        p.fontSizeNoteDDT = v("Fontsize note aggiuntive su DDT").isNull()
                                ? 8
                                : v("Fontsize note aggiuntive su DDT").toDouble();
        p.fontBoldNoteDDT = flag(v("Fontbold note aggiuntive su DDT"));
        // Null converts to 0 and leaves the sending off, while 1 and -1 both switch it on, the
        // same result as flag.
        p.emailFatture = std::fabs(v("Abilita email fatture").toDouble()) != 0;
        p.oggettoEmailFatture = testo(v("Oggetto email fatture"));
        p.testoEmailFatture = testo(v("Testo email fatture"));
        p.emailAltriDoc = std::fabs(v("Abilita email altri doc").toDouble()) != 0;
        p.oggettoEmailAltriDoc = testo(v("Oggetto email altri doc"));
        p.testoEmailAltriDoc = testo(v("Testo email altri doc"));
        p.stampaSecondaRagioneSociale = flag(v("Stampa seconda riga ragione sociale"));
    }
    // These stand after the company's block because they need its codes, and outside it so that
    // both rates are set even when the row was not read.
    p.aliquotaIvaStandard = aliquota(db, p.codiceIvaStandard);
    p.aliquotaIvaSpeseIncasso = float(aliquota(db, p.codiceIvaSpeseIncasso));

    const QString prefisso = tipo ? tipo->prefisso : QString();
    // The settings below in one statement: nothing writes them while the parameters are read.
    std::optional<MemoriaLetture> memoria;
    // A memory already open on the database is used as it is. Otherwise one is opened here and
    // lasts until the function returns, since the optional owns it; declared inside the if, it
    // would end before the settings below are read.
    if (!MemoriaLetture::di(db))
        memoria.emplace(db);
    // The keys must be spelled as in the reads that follow. A setting added below belongs in this
    // list too, or it falls outside the single statement.
    PrecaricaRiferimenti(db,
                         {QStringLiteral("Update riferimento clifor docven"),
                          QStringLiteral("Documenti - Gestione acconto 2"),
                          prefisso + QStringLiteral(": Gestione libero2 movmag"),
                          prefisso + QStringLiteral(": Gestione libero3 movmag"),
                          QStringLiteral("MOVMAG: Valore proposto libero2"),
                          QStringLiteral("MOVMAG: Valore proposto libero3"),
                          QStringLiteral("Ultimi prezzi: check date before update")});
    // Just the first character counts, so "1 abc" is kept as "1". The result stays a text and is
    // not turned into a flag.
    p.updateRiferimentoCliFor
        = LeggiRiferimento(db, QStringLiteral("Update riferimento clifor docven"), QStringLiteral("0")).left(1);
    p.gestioneAcconto2 = LeggiRiferimento(db, QStringLiteral("Documenti - Gestione acconto 2"), QStringLiteral("0"))
                             .left(1);
    // The comparison is exact: "1" switches the field on, while "-1" or "1 " does not, unlike the
    // company's columns read through flag.
    p.gestioneLibero2 = LeggiRiferimento(db, prefisso + QStringLiteral(": Gestione libero2 movmag"), QStringLiteral("0"))
                        == QLatin1String("1");
    p.gestioneLibero3 = LeggiRiferimento(db, prefisso + QStringLiteral(": Gestione libero3 movmag"), QStringLiteral("0"))
                        == QLatin1String("1");
    // The setting is stored as text, so it becomes a number, is rounded to a whole one and then
    // narrowed to int. The default "0" gives 0.
    p.valorePropostoLibero2 = int(ArrotondaIntero(
        NumNullToZero(LeggiRiferimento(db, QStringLiteral("MOVMAG: Valore proposto libero2"), QStringLiteral("0")))));
    p.valorePropostoLibero3 = int(ArrotondaIntero(
        NumNullToZero(LeggiRiferimento(db, QStringLiteral("MOVMAG: Valore proposto libero3"), QStringLiteral("0")))));
    p.controllaDataUltimiPrezzi = LeggiRiferimento(db,
                                                   QStringLiteral("Ultimi prezzi: check date before update"),
                                                   QStringLiteral("0"))
                                  == QLatin1String("1");
    return p;
}

// For field 2 the key is the type's prefix followed by ": Libero2", so each prefix has captions of
// its own. The caption in use is passed as the fallback.
QString LeggiDidascaliaLibero(DatabaseAzienda &db, const TipoDocumento &tipo, int campo, const QString &attuale)
{
    return LeggiRiferimento(db, tipo.prefisso + QStringLiteral(": Libero%1").arg(campo), attuale);
}

// The key must stay identical to the one in LeggiDidascaliaLibero, or a stored caption would not
// be found again.
bool ScriviDidascaliaLibero(DatabaseAzienda &db, const TipoDocumento &tipo, int campo, const QString &didascalia)
{
    return ScriviRiferimento(db, tipo.prefisso + QStringLiteral(": Libero%1").arg(campo), didascalia);
}

// The answer is cut to 50 characters first and trimmed afterwards, so leading spaces use up part
// of the limit: 3 spaces and 60 letters give 47 letters. A blank answer keeps the current caption.
QString NuovaDidascaliaLibero(const QString &risposta, const QString &attuale)
{
    const QString t = risposta.left(50).trimmed();
    return t.isEmpty() ? attuale : t;
}

// Read once per batch while a MemoriaLetture is open on the database.
ParametriDocumento LeggiParametriDocumento(DatabaseAzienda &db, const TipoDocumento *tipo, const QString &titolo)
{
    // The key joins the address of the type, 0 when it is null, and the title, split by a control
    // character so that the parts can't run together. Since the address identifies the type, two
    // equal types stored in different places are read separately. The title is in the key because
    // the reading uses it for its warning.
    return MemoriaLetture::unaVolta(db,
                                    MemoriaLetture::Ambito::Tutte,
                                    QStringLiteral("ParametriDocumento\x01") + QString::number(quintptr(tipo))
                                        + QLatin1Char('\x01') + titolo,
                                    [&] { return leggiParametriDocumento(db, tipo, titolo); });
}
