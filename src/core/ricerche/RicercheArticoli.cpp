/*
 * Reads single attributes of an item from its master record, and its descriptions in other
 * languages from a second table. Most functions trim the code into a one-value key and hand it
 * with a column name to a Lettore reader chosen by result type; those that need several columns
 * call `RicercaChiave::leggi` once and combine the row's values. The functions keep no state
 * between calls, so each call makes its own lookup. Those returning bool with out parameters
 * overwrite the outs even when there is no record.
 */
#include "core/ricerche/RicercheArticoli.h"

#include "core/ricerche/Lettori.h"

namespace {

// The table behind every read here except the language descriptions.
const QString Articoli = QStringLiteral("Anagrafica Articoli");
const QString LingueArticoli = QStringLiteral("Descrizioni Lingua Articoli");

// The common path of the plain text getters: they differ only in the column they name, and the
// code is trimmed here for all of them.
QString t(DatabaseAzienda &db, const QString &codice, const QString &colonna)
{
    return Lettore::T(db, Articoli, RicercaChiave::codice(codice), colonna);
}

// Fits a text to a width: cut when longer, blanks added when shorter.
QString allinea(const QString &s, int n)
{
    // The cut comes first because leftJustified only pads and would leave a longer text whole.
    // With width 3, "ABCD" gives "ABC" and "A" gives "A" with two blanks.
    return s.left(n).leftJustified(n, QLatin1Char(' '));
}

QString descrizioneLingua(DatabaseAzienda &db, const QString &codice, const QString &lingua, const QString &colonna)
{
    // The language number is sought as passed: " 1" is not the language 1.
    bool ok = false;
    const int n = lingua.toInt(&ok);
    // Turning the number back into text accepts only its plain form: "2" passes, while "02", "+2"
    // and an empty text return an empty description without any read.
    if (!ok || QString::number(n) != lingua)
        return {};
    // The key has two values, the item code and the language as an integer, so the trimming that
    // `RicercaChiave::codice` does for one-column keys is done by hand.
    return Lettore::VT(db, LingueArticoli, {codice.trimmed(), n}, colonna);
}

} // namespace

// A failed read also gives false, so a caller that must tell it from an unknown code has to look
// at the connection's error.
bool EsisteArticolo(DatabaseAzienda &db, const QString &c)
{
    return RicercaChiave::esiste(db, Articoli, RicercaChiave::codice(c));
}
QString GetDescrizioneArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Descrizione Articolo"));
}
QString GetDescrizioneArticolo2(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Descrizione Articolo 2"));
}
QString GetDescrizioneEstesa(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Descrizione estesa"));
}
QString GetNoteArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("NOTE"));
}
QString GetUnitaMisura(DatabaseAzienda &db, const QString &c)
{
    // The accented letter is part of the column name, so this source must be saved in the encoding
    // the compiler expects, or the name no longer matches.
    return t(db, c, QStringLiteral("Unità di Misura"));
}
QString GetUnitaMisura2(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Unità di Misura 2"));
}
QString GetCodiceIvaArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Codice IVA"));
}
QString GetContropartitaCostoArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Contropartita costo"));
}
QString GetContropartitaRicavoArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Contropartita ricavo"));
}
QString GetCodiceGruppoArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Codice Gruppo"));
}
QString GetCodiceSottogruppoArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Codice Sottogruppo"));
}
QString GetCodiceLineaArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Codice linea"));
}
QString GetCodiceStatisticoArticolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Codice statistico"));
}
QString GetLibero10Articolo(DatabaseAzienda &db, const QString &c)
{
    return t(db, c, QStringLiteral("Libero10"));
}

QString GetMoltiplicatore(DatabaseAzienda &db, const QString &c)
{
    const QString m = Lettore::T(db,
                                 Articoli,
                                 RicercaChiave::codice(c),
                                 QStringLiteral("moltiplicatore"),
                                 QStringLiteral("0"),
                                 QStringLiteral("1"));
    // A multiplier that reads as 0 is replaced by "1", so that multiplying by it leaves a quantity
    // unchanged and dividing by it is possible. Any other value is returned as the text read, not
    // reformatted.
    return RigaLetta::numeroDaTesto(m) == 0 ? QStringLiteral("1") : m;
}

// The reader is handed the number 0 and an empty text as its last arguments, so a caller should
// not count on the QVariant holding one fixed type.
QVariant GetCostoStandardArticolo(DatabaseAzienda &db, const QString &c)
{
    return Lettore::V(db, Articoli, RicercaChiave::codice(c), QStringLiteral("Costo Standard"), 0, QString());
}

// This getter and the three after it return a plain double, which cannot tell a stored 0 from a
// value that was never entered.
double GetUltimoCostoAcquisto(DatabaseAzienda &db, const QString &c)
{
    return Lettore::N(db, Articoli, RicercaChiave::codice(c), QStringLiteral("Ultimo Costo Acquisto"));
}
double GetPenultimoCostoAcquisto(DatabaseAzienda &db, const QString &c)
{
    return Lettore::N(db, Articoli, RicercaChiave::codice(c), QStringLiteral("Penultimo costo acquisto"));
}
double GetPrezzoMinimoVendita(DatabaseAzienda &db, const QString &c)
{
    return Lettore::N(db, Articoli, RicercaChiave::codice(c), QStringLiteral("Prezzo minimo vendita"));
}
double GetPezziConfezioneArticolo(DatabaseAzienda &db, const QString &c)
{
    return Lettore::N(db, Articoli, RicercaChiave::codice(c), QStringLiteral("Pezzi confezione"));
}

float GetRicaricoStandard(DatabaseAzienda &db, const QString &c)
{
    return float(RigaLetta::numeroDaTesto(Lettore::T(db,
                                                     Articoli,
                                                     RicercaChiave::codice(c),
                                                     QStringLiteral("Ricarico Standard"),
                                                     QStringLiteral("0"),
                                                     QStringLiteral("0"))));
}

bool IsGestioneLotti(DatabaseAzienda &db, const QString &c)
{
    return Lettore::F(db, Articoli, RicercaChiave::codice(c), QStringLiteral("Gestione lotti"));
}
bool IsRichiediQuantitaBarcode(DatabaseAzienda &db, const QString &c)
{
    return Lettore::F(db, Articoli, RicercaChiave::codice(c), QStringLiteral("Richiedi quantità per barcode"));
}
bool GetCostiAcqRifLavoraz(DatabaseAzienda &db, const QString &c)
{
    return Lettore::F(db, Articoli, RicercaChiave::codice(c), QStringLiteral("CostiAcqRifLavoraz"));
}

// Works on the texts "0" and "1" through `TUguale`, whereas the three flags above go through
// `Lettore::F`.
bool IsArticoloSuInventario(DatabaseAzienda &db, const QString &c)
{
    return Lettore::TUguale(db,
                            Articoli,
                            RicercaChiave::codice(c),
                            QStringLiteral("Flag su inventario"),
                            QStringLiteral("0"),
                            QStringLiteral("1"));
}

// Builds a key of fixed width, 2 + 1 + 3 = 6 characters, so that the subgroup always starts at the
// fourth. Group "A" and subgroup "12" give "A", two blanks, "12" and a blank; longer codes are
// cut.
QString GetChiaveGruppoSottogruppoArticolo(DatabaseAzienda &db, const QString &c)
{
    const auto r = RicercaChiave::leggi(db,
                                        Articoli,
                                        RicercaChiave::codice(c),
                                        {QStringLiteral("Codice Gruppo"), QStringLiteral("Codice Sottogruppo")});
    // An unknown item gives an empty text, while a record with both codes empty gives six blanks.
    return r ? allinea(r->T(0), 2) + QLatin1Char(' ') + allinea(r->T(1), 3) : QString();
}

QString GetGruppoSottogruppoArticolo(DatabaseAzienda &db, const QString &c)
{
    const auto r = RicercaChiave::leggi(db,
                                        Articoli,
                                        RicercaChiave::codice(c),
                                        {QStringLiteral("Codice Gruppo"), QStringLiteral("Codice Sottogruppo")});
    if (!r)
        return {};
    const QString g = r->T(0);
    // The separator depends on the group alone: "01" and "02" give "01 / 02", an empty group gives
    // just "02", and an empty subgroup leaves "01 / ".
    return g + (g.isEmpty() ? QString() : QStringLiteral(" / ")) + r->T(1);
}

// The four supplier codes are read first and the four item codes after them in the same order, so
// a match at position i has its item code at i + 4: the third supplier is 2 and its code is 6.
// Changing the order of the columns breaks this pairing.
QString GetCodiceArticoloFornitore(DatabaseAzienda &db, const QString &c, const QString &fornitore)
{
    const auto r = RicercaChiave::leggi(db,
                                        Articoli,
                                        RicercaChiave::codice(c),
                                        {QStringLiteral("Codice Fornitore 1"),
                                         QStringLiteral("Codice Fornitore 2"),
                                         QStringLiteral("Codice Fornitore 3"),
                                         QStringLiteral("Codice Fornitore 4"),
                                         QStringLiteral("Codice Articolo Fornitore 1"),
                                         QStringLiteral("Codice Articolo Fornitore 2"),
                                         QStringLiteral("Codice Articolo Fornitore 3"),
                                         QStringLiteral("Codice Articolo Fornitore 4")});
    // The first match wins, and the comparison is exact: `fornitore` is neither trimmed nor
    // folded. An empty one equals the first slot whose text is empty.
    if (r)
        for (int i = 0; i < 4; ++i)
            if (r->T(i) == fornitore)
                return r->T(i + 4);
    // The same empty text is returned for an unknown item, for a supplier not among the four, and
    // for a match whose item code is empty.
    return {};
}

bool GetCodiceTipoValoreArticolo(DatabaseAzienda &db, const QString &c, QString &tipo, QString &valore)
{
    const auto r = RicercaChiave::leggi(db,
                                        Articoli,
                                        RicercaChiave::codice(c),
                                        {QStringLiteral("codiceTipo1"), QStringLiteral("codiceValore1")});
    // Both outs are assigned before returning, so values left from an earlier item do not survive
    // an unknown code.
    tipo = r ? r->VT(0) : QString();
    valore = r ? r->VT(1) : QString();
    return r.has_value();
}

// The list is rebuilt to ten entries whatever happens, so a caller may index it without checking
// the result: entry 0 is Libero1 and entry 9 is Libero10. For an unknown item all ten are empty.
bool GetCampiLiberiArticolo(DatabaseAzienda &db, const QString &c, QStringList &liberi)
{
    QStringList colonne;
    // The names are generated in the order in which the values are read back, which is what ties
    // each position to its number.
    for (int i = 1; i <= 10; ++i)
        colonne << QStringLiteral("Libero%1").arg(i);
    const auto r = RicercaChiave::leggi(db, Articoli, RicercaChiave::codice(c), colonne);
    liberi.clear();
    for (int i = 0; i < 10; ++i)
        liberi << (r ? r->VT(i) : QString());
    return r.has_value();
}

// An empty result may mean a language text not in plain form as well as a missing translation;
// there is no fallback to the item's main description.
QString GetDescrizione1LinguaArticolo(DatabaseAzienda &db, const QString &c, const QString &lingua)
{
    return descrizioneLingua(db, c, lingua, QStringLiteral("Descrizione1"));
}

QString GetDescrizione2LinguaArticolo(DatabaseAzienda &db, const QString &c, const QString &lingua)
{
    return descrizioneLingua(db, c, lingua, QStringLiteral("Descrizione2"));
}
