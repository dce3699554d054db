/*
 * Turns a sales document into an electronic invoice file and records its transmission progressive.
 * GeneraFatturaPA leads: it gathers the data through LeggiDatiFatturaPA, takes a progressive under
 * a lock within a transaction, has CreaFatturaPA build the XML, checks it against the schema,
 * stores the progressive, writes the file aside, commits, and only then gives the file its name.
 * Problems collect as text in one list, which helps decide whether to stop and ends in the session
 * log. PropostaFatturaPA works out a likely file path without reserving anything.
 * RegistraScrittoreFatturaPA hands both functions to the program's hooks.
 */
#include "einvoice/GenerazioneFatturaPA.h"

#include "core/Ambiente.h"
#include "core/FileInUscita.h"
#include "core/Formattazione.h"
#include "core/AziendaAttiva.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/TestoUtf8.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/LetturaPerElenco.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/DocumentoVendita.h"
#include "documents/RitenuteDocumento.h"
#include "documents/ScadenzeDocumento.h"
#include "einvoice/ArchivioSDI.h"
#include "items/UnitaMisura.h"
#include "mail/FunzioniArchivi.h"
#include "rules/LottiMagazzino.h"
#include "rules/RegoleFatturaElettronica.h"
#include "rules/SerieDocumenti.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <cmath>

namespace {

// The lock the progressive is handed out under, on the engines that need one.
constexpr qint64 BloccoProgressivoInvio = 0x46455041; // "FEPA"

const QString Regola = QStringLiteral("+") + QString(110, QLatin1Char('-')) + QStringLiteral("+");

QString riquadro(const QString &testo)
{
    // Two characters stand before the text and one after it: Regola is 112 wide, 112 - 3 leaves
    // 109 for the text, and the right edge lines up with the rule. Longer text is not cut and
    // pushes the edge out.
    return QStringLiteral("\u00A6 ") + testo.leftJustified(int(Regola.size()) - 3, QLatin1Char(' '))
           + QStringLiteral("\u00A6");
}

// The document words GeneraFatturaPA accepts, compared exactly; with any other word it stops
// before reading data or taking a progressive.
bool eFattura(const QString &tipo)
{
    return tipo == QLatin1String("FATTURA") || tipo == QLatin1String("FATTURA DIFFERITA")
           || tipo == QLatin1String("FATTURA ACCOMPAGNATORIA") || tipo == QLatin1String("NOTA CREDITO");
}

QString natura(const QString &posizione)
{
    static const char *const nature[] = {"N1",   "N2",   "N3",   "N4",   "N5",   "N6",   "N7",   "N2.1",
                                         "N2.2", "N3.1", "N3.2", "N3.3", "N3.4", "N3.5", "N3.6", "N6.1",
                                         "N6.2", "N6.3", "N6.4", "N6.5", "N6.6", "N6.7", "N6.8", "N6.9"};
    // toInt gives 0 for empty or non-numeric text, which the range test turns into an empty
    // nature. Positions start at 1: 16 reads element 15, "N6.1".
    const int n = posizione.trimmed().toInt();
    return n >= 1 && n <= 24 ? QString::fromLatin1(nature[n - 1]) : QString();
}

QString treCifre(int n)
{
    // 4 gives "004"; a number above 999 keeps all its digits.
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

// A VAT code's data as the writer needs them; gift codes take their ordinary code's nature.
CodiceIvaFE codiceIva(DatabaseAzienda &db, const ContestoTotali &contesto, const QString &codice)
{
    CodiceIvaFE c;
    // Brings the spellings of one code together: "4" and "004" both become "004". The rate lookup
    // gets a copy, so tre keeps the code whatever happens to the argument.
    QString tre = treCifre(codice.trimmed().toInt());
    QString perAliquota = tre;
    // Rounded to two decimals, so that the comparison with 0 that decides on a nature can be
    // exact.
    c.aliquota = std::round(double(contesto.aliquota(perAliquota)) * 100) / 100;
    QString base = tre;
    // 822 and 922 both fall back to 022 for the nature and the descriptions; the rate and the
    // split payment flag still come from the code as given.
    if (tre.startsWith(QLatin1Char('8')) || tre.startsWith(QLatin1Char('9')))
        base = QStringLiteral("0") + tre.right(2);
    c.natura = c.aliquota == 0 ? natura(GetNaturaIvaPA(db, base)) : QString();
    QString d = base;
    c.riferimentoNormativo = GetDescrizioneIvaEstesa(db, d).trimmed();
    if (c.riferimentoNormativo.isEmpty()) {
        QString e = base;
        c.riferimentoNormativo = GetDescrizioneIva(db, e).trimmed();
    }
    // The euro sign, which Latin-1 lacks, becomes a plain E before the text is cut to 100
    // characters. Each replacement is one character for one, so the cut falls in the same place.
    c.riferimentoNormativo = c.riferimentoNormativo.replace(QStringLiteral("\u20AC"), QStringLiteral("E")).left(100);
    c.splitPayment = IsSplitPaymentIva(db, tre);
    return c;
}

// A customer or supplier as the file names it: the document's header for the names and the
// address, the registry for the country, the natural-person data and the e-invoice data.
SoggettoFE controparte(DatabaseAzienda &db, const TestataDocumento &t)
{
    SoggettoFE s;
    // A header without a type counts as a customer; the registry lookups below all use this value,
    // so they address the same record.
    const QString tipo = t.tipoCliFor.trimmed().isEmpty() ? QStringLiteral("C") : t.tipoCliFor.trimmed();
    QString codiceNazione, descrizione, iso;
    GetNazioneCliFor(db, tipo, t.controparte, codiceNazione, descrizione, iso);
    s.idPaese = s.nazione = iso.trimmed().toUpper();
    s.area = codiceNazione.trimmed().isEmpty() ? 0 : GetAreaNazione(db, codiceNazione);
    DatiPersonaFisica pf;
    GetDatiPersonaFisicaCliFor(db, t.controparte, tipo, pf);
    // A natural person gets name and surname, anyone else the company name; the two forms are
    // never filled together, because the invoice format takes one or the other.
    if (pf.personaFisica.trimmed() == QLatin1String("1")) {
        s.nome = pf.nome.trimmed().left(60);
        s.cognome = pf.cognome.trimmed().left(60);
    } else {
        // Joined first and trimmed afterwards, so an empty second line leaves no trailing space;
        // the cut to 80 characters comes last.
        s.denominazione = (t.ragioneSociale + QLatin1Char(' ') + t.ragioneSociale2).trimmed().left(80);
    }
    s.partitaIva = t.partitaIva.trimmed();
    s.codiceFiscale = t.codiceFiscale.trimmed();
    s.indirizzo = t.indirizzo.trimmed().left(60);
    s.cap = t.cap.trimmed();
    s.comune = t.localita.trimmed().left(60);
    s.provincia = t.provincia.trimmed();
    s.tipoSoggetto = GetTipoSoggettoFE(db, tipo, t.controparte);
    s.codiceDestinatario = GetCodiceUnivocoPA(db, tipo, t.controparte).trimmed();
    s.pec = GetPECCliFor(db, tipo, t.controparte).trimmed();
    return s;
}

SoggettoFE azienda(DatabaseAzienda &db)
{
    SoggettoFE s;
    DatiAzienda a;
    GetDatiAzienda(db, a);
    s.idPaese = s.nazione = GetCodiceISONazione(db, a.codiceNazione).trimmed().toUpper();
    s.partitaIva = a.partitaIva.trimmed();
    s.codiceFiscale = a.codiceFiscale.trimmed();
    DatiPersonaFisica pf;
    GetDatiPersonaFisicaAzienda(db, pf);
    if (pf.personaFisica.trimmed() == QLatin1String("1")) {
        s.nome = pf.nome.trimmed().left(60);
        s.cognome = pf.cognome.trimmed().left(60);
    } else {
        s.denominazione = a.ragioneSociale.trimmed().left(80);
    }
    s.indirizzo = a.indirizzo.trimmed().left(60);
    s.cap = a.cap.trimmed();
    s.comune = a.citta.trimmed().left(60);
    s.provincia = a.provincia.trimmed();
    s.telefono = a.telefono.trimmed();
    s.fax = a.fax.trimmed();
    s.email = a.email.trimmed();
    s.capitaleSociale = a.capitaleSociale;
    DatiREA rea;
    GetDatiREAAzienda(db, rea);
    s.regimeFiscale = rea.regimeFiscale.trimmed();
    // Depends on the block above having filled denominazione: a natural person has none, so no
    // company register data goes out for one even when the obligation is set.
    s.iscrizioneRea = rea.obbligoIscrizione && s.denominazione.size() > 0;
    s.ufficioRea = rea.provincia.trimmed().toUpper();
    s.numeroRea = rea.numero.trimmed();
    s.socioUnico = rea.socioUnico;
    const QString stato = rea.statoSocieta.trimmed();
    s.inLiquidazione = stato == QLatin1String("2") || stato == QLatin1String("3") || stato == QLatin1String("4");
    GetDatiFEAzienda(db, s.tipoSoggetto, s.codiceDestinatario, s.pec);
    return s;
}

// Chooses the document type from the most specific source down: the type set on the document, then
// the one of its causal if that gives any, then the document word. A deferred invoice gets TD24
// only from the date tested below; an earlier one ends as TD01.
QString tipoDocumento(DatabaseAzienda &db, const TestataDocumento &t, const QString &docVe)
{
    if (t.tipoFattura != 0)
        return GetTipoDocumentoByTipoFattura(t.tipoFattura);
    if (!t.causale.trimmed().isEmpty()) {
        const QString td = GetTipoDocumentoByTipoFattura(GetTipoFatturaCausale(db, t.causale.trimmed()));
        if (!td.isEmpty())
            return td;
    }
    if (docVe == QLatin1String("NOTA CREDITO"))
        return QStringLiteral("TD04");
    if (docVe == QLatin1String("FATTURA DIFFERITA") && t.data >= QDate(2020, 10, 1))
        return QStringLiteral("TD24");
    return QStringLiteral("TD01");
}

QString testoFile(const QString &percorso)
{
    return QDir::toNativeSeparators(percorso);
}

// A supplier as the file names it (carrier, third intermediary).
SoggettoFE fornitore(DatabaseAzienda &db, const QString &codice)
{
    // Fills only what identifies the supplier: the tax codes, the country of the VAT number and
    // the name. The address fields stay empty.
    SoggettoFE v;
    QString ragione, ragione2;
    GetDatiFiscaliCliFor(db, codice, QStringLiteral("F"), ragione, ragione2, v.codiceFiscale, v.partitaIva);
    QString codiceNazione, descrizione, iso;
    GetNazioneCliFor(db, QStringLiteral("F"), codice, codiceNazione, descrizione, iso);
    v.idPaese = iso.trimmed().toUpper();
    DatiPersonaFisica pf;
    GetDatiPersonaFisicaCliFor(db, codice, QStringLiteral("F"), pf);
    if (pf.personaFisica.trimmed() == QLatin1String("1")) {
        v.nome = pf.nome;
        v.cognome = pf.cognome;
    } else {
        v.denominazione = ragione;
    }
    return v;
}

// The items' additional code, their free fields 9 and 10 and their extended description, a few
// hundred items a statement rather than one statement per item: by the code folded, as the
// database compares codes. An item the answer lacks (or a failed statement) is read alone by the
// caller.
QHash<QString, QStringList> codiciArticoli(DatabaseAzienda &db, const QStringList &articoli)
{
    QHash<QString, QStringList> letti;
    // The column order is a contract with leggiDatiAggiuntivi, which reads the list by position: 0
    // type, 1 value, 2 and 3 the free fields 9 and 10, 4 the extended description. A new column
    // also needs a higher n below.
    const QString colonne = QStringLiteral(
        "\"codiceTipo1\", \"codiceValore1\", \"Libero9\", \"Libero10\", \"Descrizione estesa\"");
    const int n = 5;
    QVariantList valori;
    for (const QString &c : articoli)
        valori << c;
    (void) LeggiPerElenco(db,
                          QStringLiteral("SELECT \"Codice Articolo\", ") + colonne
                              + QStringLiteral(" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" IN (%1)"),
                          {},
                          valori,
                          [&](Query &q) {
                              QStringList v;
                              for (int c = 1; c <= n; ++c)
                                  v << q.valore(c).toString();
                              // Trimmed and case-folded, so "ab1" on a row finds "AB1" in the
                              // table; the lookup has to fold its key in the same way.
                              letti.insert(q.valore(0).toString().trimmed().toCaseFolded(), v);
                          });
    return letti;
}

// What the e-invoice parameters add to the lines and to the header.
void leggiDatiAggiuntivi(DatabaseAzienda &db, const DocumentoVendita &doc, DatiFatturaPA &d)
{
    const TestataDocumento &t = doc.documento().testata;
    // Only "1" switches an option on; a setting that is missing or holds anything else leaves it
    // off.
    const auto attiva = [&db](const QString &chiave) {
        return LeggiRiferimento(db, chiave, QString()).trimmed() == QLatin1String("1");
    };
    d.lineeDdt = attiva(ChiaviFatturaPA::RiportaLineeDdt);
    d.arricchimento = attiva(ChiaviFatturaPA::Arricchimento);
    if (d.arricchimento) {
        // The company's revenue account stands in for either of the two accounts that has no
        // setting of its own.
        const QString ricavo = GetContropartitaRicavoAzienda(db).toString().trimmed();
        d.contoBolli = LeggiRiferimento(db, ChiaviFatturaPA::ContoBolli, QString()).trimmed();
        if (d.contoBolli.isEmpty())
            d.contoBolli = ricavo;
        d.contoAbbuoni = LeggiRiferimento(db, ChiaviFatturaPA::ContoAbbuoni, QString()).trimmed();
        if (d.contoAbbuoni.isEmpty())
            d.contoAbbuoni = ricavo;
        // The key is the unit exactly as the row spells it, blanks included; a unit already in the
        // map is not converted again.
        for (const auto &r : doc.righe())
            if (!r.unitaMisura.trimmed().isEmpty() && !d.unitaFE.contains(r.unitaMisura))
                d.unitaFE.insert(r.unitaMisura, GetUnitaMisuraFatturaElettronica(r.unitaMisura));
    }
    d.puntoFilconad = attiva(ChiaviFatturaPA::PuntoFilconad);
    d.puntoAutogrill = attiva(ChiaviFatturaPA::PuntoAutogrill);
    d.puntoCoop = attiva(ChiaviFatturaPA::PuntoCoop);
    if (d.puntoFilconad || d.puntoAutogrill || d.puntoCoop)
        for (const auto &r : doc.righe()) {
            QString numero, serie;
            // The order of the tests matters: RiferimentoDdtRiga fills numero and serie, which the
            // tests after it read. Only descriptive rows citing a delivery note get through, and a
            // note whose destination is already known is skipped.
            if (!r.descrittiva()
                || !RiferimentoDdtRiga(r.descrizione.trimmed(), r.descrizione2.trimmed(), numero, serie)
                || numero.isEmpty() || d.destinazioni.contains(ChiaveDdtFE(numero, serie)))
                continue;
            const QString codice = GetDestinazioneDocumento(db, QStringLiteral("Documenti di trasporto"), numero, serie)
                                       .trimmed();
            if (codice.isEmpty())
                continue;
            DatiDestinazione dd;
            GetDatiDestinazione(db, QStringLiteral("C"), t.controparte, codice, dd);
            d.destinazioni.insert(ChiaveDdtFE(numero, serie),
                                  DestinazioneFE{dd.descrizione,
                                                 dd.indirizzo,
                                                 dd.cap.trimmed(),
                                                 dd.localita,
                                                 dd.provincia,
                                                 dd.codiceEDI});
        }
    d.codiceSA = attiva(ChiaviFatturaPA::TipoCodiceSA);
    const bool campiLiberi = attiva(ChiaviFatturaPA::ArticoliCampiLiberi);
    const bool estese = attiva(ChiaviFatturaPA::DescrizioneAggiuntiva);
    // Two passes over the rows: the first collects the distinct item codes for one grouped read,
    // the second spreads the answers and reads alone the items the grouped read did not return.
    QStringList articoli;
    for (const auto &r : doc.righe())
        if (!r.descrittiva() && !r.articolo.trimmed().isEmpty())
            articoli << r.articolo.trimmed();
    articoli.removeDuplicates();
    const QHash<QString, QStringList> letti = codiciArticoli(db, articoli);
    for (const auto &r : doc.righe()) {
        const QString articolo = r.articolo.trimmed();
        if (r.descrittiva() || articolo.isEmpty() || d.codiciArticolo.contains(articolo))
            continue;
        QList<std::pair<QString, QString>> codici;
        QString tipo, valore;
        QStringList liberi;
        bool trovato = false, trovatiLiberi = false;
        const auto letto = letti.constFind(articolo.toCaseFolded());
        if (letto != letti.constEnd()) {
            tipo = letto->value(0);
            valore = letto->value(1);
            trovato = true;
            if (campiLiberi) {
                // Eight empty entries come first, so free fields 9 and 10 land at positions 8 and
                // 9, where the code below looks for them whichever of the two reads supplied the
                // list.
                liberi = QStringList(8) << letto->value(2) << letto->value(3);
                trovatiLiberi = true;
            }
        } else {
            trovato = GetCodiceTipoValoreArticolo(db, articolo, tipo, valore);
            trovatiLiberi = campiLiberi && GetCampiLiberiArticolo(db, articolo, liberi);
        }
        // A pair needs both its type and its value; one without the other is dropped. An item can
        // thus end with none, one or two pairs.
        if (trovato && !tipo.trimmed().isEmpty() && !valore.trimmed().isEmpty())
            codici.append({tipo.trimmed(), valore.trimmed()});
        if (trovatiLiberi && !liberi.value(8).trimmed().isEmpty() && !liberi.value(9).trimmed().isEmpty())
            codici.append({liberi.value(8).trimmed(), liberi.value(9).trimmed()});
        // Stored even when the list is empty, because the presence of the key is what makes later
        // rows with the same item skip the work.
        d.codiciArticolo.insert(articolo, codici);
        if (estese)
            d.descrizioniEstese.insert(articolo,
                                       letto != letti.constEnd() ? letto->value(4) : GetDescrizioneEstesa(db, articolo));
    }
    d.lotti = attiva(ChiaviFatturaPA::RiportaLotti);
    if (d.lotti) {
        // The lots' expiries read together, not one lot at a time.
        QStringList chiavi;
        QSet<QString> viste;
        QList<std::pair<QString, QString>> lotti;
        for (const auto &r : doc.righe()) {
            // The line feed keeps the two parts apart: without it item "A1" with lot "2" and item
            // "A" with lot "12" would share the key "A12".
            const QString chiave = r.articolo.trimmed() + QLatin1Char('\n') + r.lotto.trimmed();
            if (!r.descrittiva() && !r.lotto.trimmed().isEmpty() && !viste.contains(chiave)) {
                viste.insert(chiave);
                chiavi << chiave;
                lotti.append({r.articolo.trimmed(), r.lotto.trimmed()});
            }
        }
        // A failed read leaves the expiries empty, as a failed read of each did.
        const auto date = GetDateScadenzaLotti(db, lotti);
        // chiavi and lotti grow together in the loop above, so the expiry at position i belongs to
        // the key at position i.
        for (qsizetype i = 0; i < chiavi.size(); ++i)
            d.scadenzeLotti.insert(chiavi.at(i), TestoInData(date ? date->at(i) : QString()));
    }
    QString codiceIva = t.codiceIvaCliente.trimmed(), numero, data, protocollo;
    // The declaration of intent is looked for only when the header carries a VAT code for the
    // customer; the text values are trimmed and the date converted on the way.
    if (!codiceIva.isEmpty() && GetDatiEsenzioneCliente(db, t.controparte, codiceIva, numero, data, protocollo))
        d.intento = DichiarazioneIntentoFE{numero.trimmed(), protocollo.trimmed(), TestoInData(data)};
    const QString terzo = LeggiRiferimento(db, ChiaviFatturaPA::TerzoIntermediario, QString()).trimmed();
    if (!terzo.isEmpty() && AmmetteTerzoIntermediario(d.tipoDocumento)) {
        d.conTerzo = true;
        d.terzo = fornitore(db, terzo);
    }
    d.emittente = LeggiRiferimento(db, ChiaviFatturaPA::IndicatoreEmittente, QString()).trimmed();
}

// The file's name for its transmitter and progressive (San Marino: the operator code).
QString nomeFile(const DatiFatturaPA &dati, QString &avviso)
{
    // Only this branch can fill avviso; the ordinary name leaves it as the caller passed it.
    if (dati.cedente.nazione == QLatin1String("SM"))
        return NomeFileFatturaRSM(QStringLiteral("SM"), dati.cedente.partitaIva, dati.progressivoInvio, avviso);
    return NomeFileFatturaPA(dati.idPaeseTrasmittente, dati.idCodiceTrasmittente, dati.progressivoInvio);
}

} // namespace

namespace {

// The settings that GeneraFatturaPA loads ahead in one go. The progressive is not among them: a
// value read before the lock could miss a number that another workstation has just taken.
const QStringList &impostazioniFile()
{
    static const QStringList n = {ChiaviFatturaPA::CFTrasmittente,
                                  ChiaviFatturaPA::NoContatti,
                                  ChiaviFatturaPA::Telefono,
                                  ChiaviFatturaPA::Email,
                                  ChiaviFatturaPA::RiferimentiNote,
                                  ChiaviFatturaPA::NoteAggiuntive,
                                  ChiaviFatturaPA::TestoLibero,
                                  ChiaviFatturaPA::TipologiaFilconad,
                                  ChiaviFatturaPA::DescrizioneAggiuntiva,
                                  ChiaviFatturaPA::TipoCodiceSA,
                                  ChiaviFatturaPA::ArticoliCampiLiberi,
                                  ChiaviFatturaPA::RiportaLineeDdt,
                                  ChiaviFatturaPA::Arricchimento,
                                  ChiaviFatturaPA::ContoBolli,
                                  ChiaviFatturaPA::ContoAbbuoni,
                                  ChiaviFatturaPA::PuntoFilconad,
                                  ChiaviFatturaPA::PuntoAutogrill,
                                  ChiaviFatturaPA::PuntoCoop,
                                  ChiaviFatturaPA::RiportaLotti,
                                  ChiaviFatturaPA::TerzoIntermediario,
                                  ChiaviFatturaPA::IndicatoreEmittente,
                                  ChiaviFatturaPA::IndiceCartella,
                                  ChiaviFatturaPA::UsaPathPersonalizzato,
                                  ChiaviFatturaPA::PathPersonalizzato,
                                  ChiaviFatturaPA::FoglioStile,
                                  ChiaviFatturaPA::CartellaSchemi,
                                  ChiaviFatturaPA::CassaPrevidenza};
    return n;
}

} // namespace

QString CartellaBaseSDI(DatabaseAzienda &db)
{
    const QString codice = Sessione::corrente().CodiceAziendaAttiva.trimmed();
    const bool personalizzato = LeggiRiferimento(db, ChiaviFatturaPA::UsaPathPersonalizzato, QStringLiteral("0"))
                                == QLatin1String("1");
    // With SQLite the archive sits beside the company's database file, so it follows the file when
    // that is moved; the other engines use the common archives folder.
    const QString archivi = db.motore() == MotoreDb::Sqlite ? TogliBarraFinale(EstraiCartella(db.parametri().percorso))
                                                            : CartellaDAzi();
    return BaseArchivioSDI(archivi,
                           codice,
                           personalizzato,
                           LeggiRiferimento(db, ChiaviFatturaPA::PathPersonalizzato, QString()));
}

QString CartellaUscitaSDI(DatabaseAzienda &db)
{
    // Without a setting the index is 2, the files to send. Text that is not a number becomes 0,
    // which gives the base folder itself.
    return GetPathArchivioSDI(CartellaBaseSDI(db),
                              LeggiRiferimento(db, ChiaviFatturaPA::IndiceCartella, QStringLiteral("2")).toInt());
}

void LeggiDatiFatturaPA(DatabaseAzienda &db, const DocumentoVendita &doc, DatiFatturaPA &d, QStringList &errori)
{
    // Each VAT code and causal read once for the file, not once per line: reading writes nothing.
    std::optional<MemoriaLetture> memoria;
    // A cache that is already active, such as the one GeneraFatturaPA opens, is reused and
    // outlives this call; otherwise one is created here and ends with the function.
    if (!MemoriaLetture::di(db))
        memoria.emplace(db);
    const TestataDocumento &t = doc.documento().testata;
    const TotaliDocumento &tot = doc.totali();
    // The company comes first because the transmitter's country, tax code, telephone and e-mail
    // below all fall back to its data.
    d.cedente = azienda(db);
    d.cessionario = controparte(db, t);
    d.idPaeseTrasmittente = d.cedente.nazione;
    d.idCodiceTrasmittente = LeggiRiferimento(db, ChiaviFatturaPA::CFTrasmittente, QString()).trimmed();
    if (d.idCodiceTrasmittente.isEmpty())
        d.idCodiceTrasmittente = d.cedente.codiceFiscale;
    // With the contacts switched off both fields stay empty; the company's own telephone and
    // e-mail are not used in their place.
    if (LeggiRiferimento(db, ChiaviFatturaPA::NoContatti, QStringLiteral("0")) != QLatin1String("1")) {
        d.telefonoTrasmittente = LeggiRiferimento(db, ChiaviFatturaPA::Telefono, QString()).trimmed();
        if (d.telefonoTrasmittente.isEmpty())
            d.telefonoTrasmittente = d.cedente.telefono;
        d.emailTrasmittente = LeggiRiferimento(db, ChiaviFatturaPA::Email, QString()).trimmed();
        if (d.emailTrasmittente.isEmpty())
            d.emailTrasmittente = d.cedente.email;
    }
    const QString euro = Sessione::corrente().azienda.CodiceValutaEuro.trimmed();
    // A document without a currency passes, and so does any document when the company has no euro
    // code set. Errors here and below are only collected and reading goes on, so that one run can
    // report several of them.
    if (!t.valuta.trimmed().isEmpty() && !euro.isEmpty() && t.valuta.trimmed() != euro)
        errori << QStringLiteral("FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Divisa: Le fatture "
                                 "elettroniche sono gestite solo in Euro (valuta errata)");
    if (t.scorporoIva)
        errori << QStringLiteral("FatturaElettronicaBody/DatiBeniServizi: Attenzione per la fattura elettronica gli "
                                 "importi del corpo devono essere sempre IVA esclusa (fattura errata)");
    // Compares the pairs 0-1, 0-2 and 1-2, skipping empty references. Three equal codes therefore
    // add the message three times.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            if (!t.paCodiceContratto[i].trimmed().isEmpty()
                && t.paCodiceContratto[i].trimmed() == t.paCodiceContratto[j].trimmed())
                errori << QStringLiteral("FatturaElettronicaBody/DatiGenerali: Assicurarsi che i riferimenti ai "
                                         "contratti con la pubblica amministrazione indicati siano tutti diversi");
    // Set before the payment block and leggiDatiAggiuntivi, which both decide by it.
    d.tipoDocumento = tipoDocumento(db, t, doc.tipo().parola);
    d.notaCredito = d.tipoDocumento == QLatin1String("TD04");

    // Every code of the rows and of the VAT table, by the row's spelling and by three digits.
    QStringList codici;
    for (const auto &r : doc.righe())
        if (!r.descrittiva() && !r.codiceIva.trimmed().isEmpty())
            codici << r.codiceIva.trimmed();
    // Both the last two digits and the whole code are wanted: 822 adds "022" and "822", so the
    // ordinary code behind a gift code is described as well. Free entries of the table are
    // skipped.
    for (const auto &s : tot.tabella)
        if (!s.libero())
            codici << treCifre(int(std::llround(s.codice)) % 100) << treCifre(int(std::llround(s.codice)));
    d.codiceIvaArt15 = GetCodiceIvaArt15(db).toString().trimmed();
    if (!d.codiceIvaArt15.isEmpty())
        codici << treCifre(d.codiceIvaArt15.toInt());
    codici.removeDuplicates();
    const ContestoTotali contesto = LeggiContestoTotali(db, doc.parametri(), t, doc.titolo());
    for (const auto &c : codici) {
        const CodiceIvaFE v = codiceIva(db, contesto, c);
        // Stored under both spellings, so a row that says "4" and a table entry that says "004"
        // find the same data without converting the code again.
        d.codiciIva.insert(c, v);
        d.codiciIva.insert(treCifre(c.toInt()), v);
    }
    d.tabella = tot.tabella;
    d.totaleDocumento = tot.totaleDocumento;
    // bolli keeps its initial value unless the document charges the stamp duty, while
    // bolloVirtuale below is worked out from the exempt amounts in either case.
    if (t.addebitoBolli)
        d.bolli = tot.bolli;
    d.bolloVirtuale = ImportoDocumento(BolliPerEsenzioni(t, doc.righe(), contesto), t.valuta);
    d.esigibilitaDifferita = !t.causaleContabile.trimmed().isEmpty()
                             && IsCausaleContabileIvaDifferita(db, t.causaleContabile.trimmed());

    // Withholdings: tagged in the reference text, then the two of the header.
    const double percentuale = GetPercentualeRitenutaDaRif(t.riferimenti);
    // A percentage of 0 means the reference text names no withholding. When it does, the amount is
    // the header's acconto, and the type and the payment reason come from the same text.
    if (percentuale != 0)
        d.ritenute << RitenutaFE{GetTipoRitenutaDaRif(t.riferimenti),
                                 t.acconto,
                                 percentuale,
                                 GetCausalePagamentoDaRif(t.riferimenti)};
    for (const auto &r : t.ritenute) {
        if (r.importo.zero())
            continue;
        // The rate is not stored, so it is worked back from the amounts: 200 on a taxable base of
        // 1000 gives 20. A base of zero gives 0 instead of a division by zero.
        const double aliquota = r.imponibile.zero()
                                    ? 0
                                    : double(float(r.importo.toDouble()) / float(r.imponibile.toDouble()) * 100.0f);
        d.ritenute << RitenutaFE{r.tipo.trimmed(), r.importo, aliquota, r.causale.trimmed()};
    }
    // With the setting on, the header's second down payment is read as the pension fund amount and
    // its percentage is taken from the annotations; with it off, neither is touched.
    if (LeggiRiferimento(db, ChiaviFatturaPA::CassaPrevidenza, QStringLiteral("0")) == QLatin1String("1")) {
        d.percentualeCassa = GetPercentualeCassaPrevDaAnn(t.annotazioni);
        d.importoCassa = t.acconto2;
    }

    // From here to the VAT notes each text that is present and enabled becomes an entry of its
    // own, in this order. The references and the annotations are cut to 200 characters, so that a
    // long one does not run into the next.
    if (!t.paCausale.trimmed().isEmpty())
        d.causali << t.paCausale;
    if (LeggiRiferimento(db, ChiaviFatturaPA::RiferimentiNote, QString()) == QLatin1String("1")) {
        if (!t.riferimenti.trimmed().isEmpty())
            d.causali << t.riferimenti.trimmed().left(200);
        if (!t.annotazioni.trimmed().isEmpty())
            d.causali << t.annotazioni.trimmed().left(200);
    }
    if (LeggiRiferimento(db, ChiaviFatturaPA::TestoLibero, QString()) == QLatin1String("1")
        && !doc.parametri().testoLibero.trimmed().isEmpty())
        d.causali << doc.parametri().testoLibero;
    if (LeggiRiferimento(db, ChiaviFatturaPA::NoteAggiuntive, QString()) == QLatin1String("1")
        && !t.noteAggiuntive.trimmed().isEmpty())
        d.causali << t.noteAggiuntive;
    // The invoice type a FILCONAD customer asks for, then the VAT codes' notes: one Causale each,
    // cut to what the element holds.
    const QString tipologia = LeggiRiferimento(db, ChiaviFatturaPA::TipologiaFilconad, QString()).trimmed();
    if (!tipologia.isEmpty())
        d.causali << tipologia.left(200);
    QStringList note;
    for (const auto &s : tot.tabella) {
        // Free entries and code 0 have no note to look up.
        if (s.libero() || std::llround(s.codice) == 0)
            continue;
        QString codice = treCifre(int(std::llround(s.codice)));
        const QString nota = GetNotaDocumentiIva(db, codice);
        if (!nota.isEmpty())
            note << nota;
    }
    // The notes share a single entry: "A" and "B" give "A - B", and the cut to 200 characters
    // applies to the joined text, so later notes are the ones lost.
    if (const QString unite = note.join(QStringLiteral(" - ")).trimmed(); !unite.isEmpty())
        d.causali << unite.left(200);
    for (const auto &codice : t.paCodiceContratto) {
        if (codice.trimmed().isEmpty())
            continue;
        DatiPAContratto c;
        GetDatiPAContratto(db, codice.trimmed(), c);
        d.riferimentiPA << RiferimentoPAFE{c.tipo, c.numero, c.data, c.numItem, c.commessa, c.cup, c.cig};
    }

    // Payment: one detail per instalment of the due-date text.
    d.pagamento = !HasTipoDocumentoCedenteForn(d.tipoDocumento);
    // A document without a payment code counts as one instalment.
    d.numeroRate = t.codicePagamento.trimmed().isEmpty() ? 1 : GetNumeroRatePagamento(db, t.codicePagamento.trimmed());
    QString bancaAzienda, agenziaAzienda;
    GetBancaAziendaCliFor(db,
                          t.tipoCliFor.trimmed().isEmpty() ? QStringLiteral("C") : t.tipoCliFor,
                          t.controparte,
                          bancaAzienda,
                          agenziaAzienda);
    // Read once before the loop, since the customer's bank is the same for the whole document;
    // both codes stay empty when the header names no bank.
    QString abiCliente, cabCliente;
    if (!t.codiceBanca.trimmed().isEmpty())
        GetABICABBancaCliente(db, t.codiceBanca.trimmed(), t.codiceAgenzia.trimmed(), abiCliente, cabCliente);
    for (const auto &b : LeggiTestoScadenze(t.scadenze, t.data)) {
        RataFE r;
        r.tipo = b.tipo.trimmed().toUpper();
        r.scadenza = b.data;
        r.importo = b.importo;
        // TR, RB and CE carry the customer's bank, BO and RI the company's with its IBAN and BIC.
        // An instalment of any other type goes out with type, date and amount only.
        if (r.tipo == QLatin1String("TR") || r.tipo == QLatin1String("RB") || r.tipo == QLatin1String("CE")) {
            if (!t.codiceBanca.trimmed().isEmpty())
                r.istituto = (t.descrizioneBanca + QLatin1Char(' ') + t.descrizioneAgenzia).left(80).trimmed();
            r.abi = abiCliente.trimmed();
            r.cab = cabCliente.trimmed();
        } else if (r.tipo == QLatin1String("BO") || r.tipo == QLatin1String("RI")) {
            r.istituto = GetDescrizioneBancaAzienda(db, bancaAzienda, agenziaAzienda).trimmed().left(80);
            // An IBAN is often typed in groups of four; the inner blanks have to go because the
            // invoice format wants it unbroken.
            r.iban = GetIBANBancaAzienda(db, bancaAzienda, agenziaAzienda).remove(QLatin1Char(' ')).trimmed();
            r.abi = GetABIBancaAzienda(db, bancaAzienda, agenziaAzienda).trimmed();
            r.cab = GetCABBancaAzienda(db, bancaAzienda, agenziaAzienda).trimmed();
            r.bic = GetBICBancaAzienda(db, bancaAzienda, agenziaAzienda).trimmed();
        }
        d.rate << r;
    }

    // Attachments: each file read whole; one that cannot be read is named in the log.
    for (const auto &percorso : doc.documento().allegati) {
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly)) {
            errori << QStringLiteral("FatturaElettronicaBody/Allegati: Impossibile allegare il file %1, file non "
                                     "trovato o percorso non accessibile.")
                          .arg(testoFile(percorso));
            // The loop goes on, so that several unreadable files are each reported in the same
            // run.
            continue;
        }
        // Only the file name is kept, so no local folder ends up in the invoice.
        d.allegati << AllegatoFE{QFileInfo(percorso).fileName(), f.readAll()};
    }

    d.accompagnatoria = doc.tipo().parola == QLatin1String("FATTURA ACCOMPAGNATORIA");
    if (d.accompagnatoria) {
        // A transport code on the document is resolved through its table; without one, the value
        // held in the header is used.
        d.trasporto.modo = t.codMezzo.trimmed().isEmpty() ? int(t.mezzoTrasporto)
                                                          : GetMezzoTrasporto(db, t.codMezzo.trimmed());
        if (!t.codVettore.trimmed().isEmpty()) {
            d.trasporto.conVettore = true;
            // A reference, so the lookups below fill the carrier inside d directly.
            SoggettoFE &v = d.trasporto.vettore;
            QString ragione, ragione2;
            GetDatiFiscaliCliFor(db,
                                 t.codVettore.trimmed(),
                                 QStringLiteral("F"),
                                 ragione,
                                 ragione2,
                                 v.codiceFiscale,
                                 v.partitaIva);
            QString codiceNazione, descrizione, iso;
            GetNazioneCliFor(db, QStringLiteral("F"), t.codVettore.trimmed(), codiceNazione, descrizione, iso);
            // A carrier whose country is unknown is taken as Italian; the third intermediary, read
            // through fornitore, has no such default.
            v.idPaese = iso.trimmed().toUpper().isEmpty() ? QStringLiteral("IT") : iso.trimmed().toUpper();
            DatiPersonaFisica pf;
            GetDatiPersonaFisicaCliFor(db, t.codVettore.trimmed(), QStringLiteral("F"), pf);
            if (pf.personaFisica.trimmed() == QLatin1String("1")) {
                v.nome = pf.nome;
                v.cognome = pf.cognome;
            } else {
                v.denominazione = ragione;
            }
        }
    }
    if (d.cedente.nazione == QLatin1String("SM")) {
        // Applies to San Marino companies only. A document whose references name no list gets "0"
        // rather than an empty text.
        const QString lista = GetTipoDistintaRSM(t.riferimenti);
        d.tipoMerceRSM = QString::number(lista.isEmpty() ? 0 : GetTipoMerceDistintaRSM(db, lista));
    }
    // Comes last because the third intermediary depends on d.tipoDocumento, set earlier in this
    // function.
    leggiDatiAggiuntivi(db, doc, d);
}

// Has to come after the transaction is opened and before the progressive is read: taken later, two
// workstations could both have read the same highest number. An engine that gives no lock
// statement reports success without running anything.
bool BloccaProgressivoInvioPA(DatabaseAzienda &db)
{
    const QString blocco = db.dialetto().bloccoTransazione();
    if (blocco.isEmpty())
        return true;
    Query q(db);
    return q.esegui(blocco, {BloccoProgressivoInvio});
}

// Takes the higher of the setting and the invoices' own maximum, plus one: a setting of 120 with
// 118 in the table gives 121. It reserves nothing, so a second call before the number is stored
// gives the same answer, and two callers are kept apart only by the lock.
std::optional<qint64> ProssimoProgressivoInvioPA(DatabaseAzienda &db)
{
    const qint64 impostato
        = LeggiRiferimento(db, ChiaviFatturaPA::Progressivo, QStringLiteral("0")).trimmed().toLongLong();
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT MAX(\"PA prog invio\") FROM \"Fatture\""), {}) || !q.next())
        return std::nullopt;
    // On an empty table MAX still returns a row, holding null, which counts as 0: with no setting
    // either, the first progressive is 1. Only a failed query gives nullopt.
    return std::max(impostato, q.valore(0).toLongLong()) + 1;
}

QString FileSchemaFatturaPA(DatabaseAzienda &db)
{
    const QString scelta = LeggiRiferimentoMemo(db, ChiaviFatturaPA::CartellaSchemi, QString()).trimmed();
    // The setting may name the schema file itself or a folder to search; left empty, the program
    // folder is searched.
    const QFileInfo info(scelta.isEmpty() ? Ambiente::cartellaProgramma() : scelta);
    if (info.isFile())
        return info.absoluteFilePath();
    if (!info.isDir())
        return {};
    const QDir dir(info.absoluteFilePath());
    // The fixed name wins over the versioned ones. Among those, the reversed name order puts the
    // highest first, compared as text.
    if (dir.exists(QStringLiteral("XSD fatturaordinaria.xsd")))
        return dir.absoluteFilePath(QStringLiteral("XSD fatturaordinaria.xsd"));
    const QStringList schemi = dir.entryList({QStringLiteral("Schema_VFPR12*.xsd")},
                                             QDir::Files,
                                             QDir::Name | QDir::Reversed);
    return schemi.isEmpty() ? QString() : dir.absoluteFilePath(schemi.first());
}

QString FileLogFatturePA()
{
    return Ambiente::cartellaTempSessione() + QStringLiteral("/ErroriGenerazioneFatturaElettronicaPA.txt");
}

void ApriLogErroriFattureXML()
{
    // QSaveFile replaces the old log only at the commit, so a failed write leaves the previous log
    // as it was.
    QSaveFile f(FileLogFatturePA());
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(TestoUtf8::unisciRighe(
        {Regola,
         riquadro(
             QStringLiteral("ERRORI RISCONTRATI DURANTE LA FASE DI GENERAZIONE DEI FILE XML (FATTURA ELETTRONICHE)")),
         Regola}));
    (void) f.commit();
}

void ScriviLogErroriFattureXML(const QString &titolo, const QStringList &righe)
{
    QFile f(FileLogFatturePA());
    // The heading has to exist before the file is opened for appending, since opening would create
    // an empty log without it.
    if (!f.exists())
        ApriLogErroriFattureXML();
    // A log that cannot be opened is passed over in silence; the same messages still reach the
    // caller in the outcome.
    if (!f.open(QIODevice::Append))
        return;
    QStringList testo{QString(), Regola, riquadro(titolo), Regola, QString()};
    // Numbering restarts at 1 for each block, that is for each invoice logged.
    int n = 0;
    for (const auto &r : righe)
        testo << QStringLiteral("%1) %2").arg(++n).arg(r);
    f.write(TestoUtf8::unisciRighe(testo));
}

bool AllegaPdfStampa(DocumentoVendita &doc, const QString &zip, bool allega, QStringList &segnalazioni)
{
    // A reference to the document's own list: the changes below act on the document at once, and
    // salvaAllegati then stores them.
    QStringList &allegati = doc.documento().allegati;
    const auto stesso = [&zip](const QString &a) { return a.compare(zip, Qt::CaseInsensitive) == 0; };
    const bool presente = std::any_of(allegati.begin(), allegati.end(), stesso);
    if (allega) {
        // The printed PDF is expected beside the zip under the same base name: "stampa.zip" is
        // made from "stampa.PDF".
        const QString pdf = TogliEstensioneFile(zip) + QStringLiteral(".PDF");
        // The old archive goes first, so that a failed compression cannot leave an earlier print
        // in place to be attached.
        QFile::remove(zip);
        if (!ComprimiFileZip(pdf, zip)) {
            segnalazioni << QStringLiteral("FatturaElettronicaBody/Allegati: Impossibile allegare il file %1, file non "
                                           "trovato o percorso non accessibile.")
                                .arg(testoFile(pdf));
            return false;
        }
        QFile::remove(pdf);
        // The path is already on the list and only the file's content is new, so there is nothing
        // to store.
        if (presente)
            return true;
        allegati << zip;
    } else {
        QFile::remove(zip);
        // Nothing was attached, so the list needs no change and no save.
        if (!presente)
            return true;
        allegati.erase(std::remove_if(allegati.begin(), allegati.end(), stesso), allegati.end());
    }
    if (!doc.salvaAllegati()) {
        segnalazioni << QStringLiteral("Impossibile aggiornare gli allegati del documento.");
        return false;
    }
    return true;
}

EsitoFileXml GeneraFatturaPA(DatabaseAzienda &db, DocumentoVendita &doc, const OpzioniFileXml &opzioni)
{
    EsitoFileXml esito;
    const TestataDocumento &t = doc.documento().testata;
    const QString docVe = doc.tipo().parola;
    const QString numero = (QString::number(t.numero) + QLatin1Char(' ') + t.serie).trimmed();
    const QString titolo = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss"))
                           + QStringLiteral(" - GENERAZIONE FILE XML FATTURA N. ")
                           + numero.left(30).leftJustified(30, QLatin1Char(' '));
    esito.fileLog = FileLogFatturePA();
    int note = 0;
    // Every exit of this function goes through here, so the log gets a block on success and on
    // failure alike. note counts messages that are no errors: three messages with one note give
    // errori = 2.
    const auto chiudi = [&] {
        esito.errori = int(esito.segnalazioni.size()) - note;
        ScriviLogErroriFattureXML(titolo,
                                  esito.segnalazioni.isEmpty()
                                      ? QStringList{QStringLiteral("Nessuna segnalazione per la fattura n. ") + numero}
                                      : esito.segnalazioni);
        return esito;
    };
    // Without accodaLog the log starts afresh; with it, the invoices of one batch add their blocks
    // to the same file.
    if (!opzioni.accodaLog)
        ApriLogErroriFattureXML();
    if (!eFattura(docVe)) {
        esito.segnalazioni << QStringLiteral("Il tipo di documento ") + docVe
                                  + QStringLiteral(" attualmente non è supportato per la trasmissione elettronica.");
        return chiudi();
    }

    // Has to precede the reading of the data: LeggiDatiFatturaPA loads the attachments from disk,
    // so the new zip must already exist and be on the document's list.
    if (!opzioni.zipPdf.isEmpty() && !AllegaPdfStampa(doc, opzioni.zipPdf, opzioni.allegaPdf, esito.segnalazioni))
        return chiudi();

    // The file's settings in one statement, its VAT codes and causals once each; the
    // progressive, a counter, is read under its lock.
    std::optional<MemoriaLetture> memoria;
    if (!MemoriaLetture::di(db))
        memoria.emplace(db);
    PrecaricaRiferimenti(db, impostazioniFile());
    DatiFatturaPA dati;
    LeggiDatiFatturaPA(db, doc, dati, esito.segnalazioni);
    // Typed values replace the stored ones even when they are empty; here there is no fallback to
    // the settings or to the company's data.
    if (opzioni.datiTrasmittenteDigitati) {
        dati.idCodiceTrasmittente = opzioni.codiceTrasmittente.trimmed();
        dati.telefonoTrasmittente = opzioni.telefonoTrasmittente.trimmed();
        dati.emailTrasmittente = opzioni.emailTrasmittente.trimmed();
    }
    // Looked up before the transaction opens, so the disk is not searched while the lock is held.
    const QString schema = FileSchemaFatturaPA(db);

    // The progressive is taken and stored under the lock in one transaction with the file:
    // a refused file consumes nothing, and two workstations never share one.
    TransazioneAzienda tr(db);
    // From here to the commit, each early return leaves the transaction uncommitted, and with it
    // the progressive.
    if (!tr.valida() || !BloccaProgressivoInvioPA(db)) {
        esito.segnalazioni << QStringLiteral("Impossibile riservare il progressivo di invio: ")
                                  + db.ultimoErrore().descrizione;
        return chiudi();
    }
    // An invoice that already has a progressive keeps it, so a repeated file goes out under the
    // same one. proprio stays as it was read and decides further down whether anything has to be
    // stored.
    const qint64 proprio = t.paProgInvio;
    qint64 progressivo = proprio;
    if (progressivo == 0) {
        const auto p = ProssimoProgressivoInvioPA(db);
        if (!p) {
            esito.segnalazioni << QStringLiteral("Impossibile leggere il progressivo di invio: ")
                                      + db.ultimoErrore().descrizione;
            return chiudi();
        }
        progressivo = *p;
    }
    dati.progressivoInvio = FormatProgressivoInvio(progressivo);
    esito.progressivo = dati.progressivoInvio;
    QString avviso;
    const QString nome = nomeFile(dati, avviso);
    if (!avviso.isEmpty())
        esito.segnalazioni << avviso + QStringLiteral(" (avviso)");
    // A full file name from the caller wins, then a folder with the computed name, then the
    // outgoing folder of the settings.
    esito.nomeFile = !opzioni.nomeFile.isEmpty()   ? opzioni.nomeFile
                     : !opzioni.cartella.isEmpty() ? opzioni.cartella + QLatin1Char('/') + nome
                                                   : CartellaUscitaSDI(db) + QLatin1Char('/') + nome;

    // Judged before the writer adds its own messages, so it speaks only for what was found so far.
    // The XML is built all the same, which lets the user see the data errors and the writer's
    // errors in one run.
    const bool lettiMale = ErroriBloccanti(esito.segnalazioni);
    EsitoFatturaPA e = CreaFatturaPA(doc.documento(), dati);
    esito.segnalazioni << e.errori;
    // Messages from the writer do not stop the run by themselves as long as it delivered an XML
    // text.
    if (e.xml.isEmpty() || lettiMale)
        return chiudi();
    // Converted once: the bytes checked against the schema are the very bytes written to the file.
    const QByteArray testo = e.xml.toUtf8();
    // A missing schema is a note and the run goes on unverified; an XML that fails an existing
    // schema ends the run before anything is stored.
    if (schema.isEmpty()) {
        esito.segnalazioni << QStringLiteral("Impossibile trovare il file dello schema XSD: il file non è stato "
                                             "verificato con lo schema (avviso)");
        ++note;
    } else {
        QStringList err;
        if (!ValidaSchemaFatturaPA(testo, schema, err)) {
            esito.segnalazioni << QStringLiteral("VERIFICA OFFLINE DEL FILE 'FATTURA ELETTRONICA' TRAMITE SCHEMA XSD")
                               << err;
            return chiudi();
        }
    }

    // Only a newly taken progressive is stored, in the setting and on the invoice, so that
    // ProssimoProgressivoInvioPA finds it from either side. The steps are chained with ||: the
    // first that fails skips the rest and ends the run without a commit.
    if (proprio == 0) {
        Query q(db);
        // The window holding the invoice writes its own record: its stamp stays, and its next
        // save or print does not take the progressive for another user's change.
        if (!db.dichiaraMarcaPropria(doc.token(), Sessione::corrente().IdPostazione)
            || !ScriviRiferimento(db, ChiaviFatturaPA::Progressivo, QString::number(progressivo))
            || !q.esegui(QStringLiteral("UPDATE \"Fatture\" SET \"PA prog invio\" = ? WHERE \"Numero\" = ? AND %1")
                             .arg(CondizioneSerie(QStringLiteral("\"Serie\""), SerieDocumento(t.serie))),
                         {progressivo, t.numero, SerieDocumento(t.serie)})) {
            esito.segnalazioni << QStringLiteral("Impossibile memorizzare il progressivo di invio: ")
                                      + db.ultimoErrore().descrizione;
            return chiudi();
        }
    }
    // The archive functions only compose paths, so the folder may not exist yet.
    QDir().mkpath(QFileInfo(esito.nomeFile).absolutePath());
    // The invoice goes out under its name only with its progressive stored: written aside,
    // readable by its owner only (it holds the customer's tax data), then renamed.
    FileInUscita f(esito.nomeFile);
    // Written before the commit: a full disk or a missing permission shows up while the
    // progressive can still be given back.
    if (!f.scrivi(testo)) {
        esito.segnalazioni << QStringLiteral("%1: scrittura non riuscita (%2)")
                                  .arg(testoFile(esito.nomeFile), f.errore());
        return chiudi();
    }
    if (!tr.commit()) {
        // The progressive was not stored: no file goes out under it.
        esito.segnalazioni << QStringLiteral("Impossibile memorizzare il progressivo di invio: ")
                                  + db.ultimoErrore().descrizione;
        return chiudi();
    }
    // The last step, once the progressive is stored for good; a failure here leaves it stored but
    // reports no file as written.
    if (!f.consegna()) {
        esito.segnalazioni << f.errore();
        return chiudi();
    }
    // Brings the open document in line with the database: a second run on it finds a progressive
    // other than 0 and reuses it instead of taking another.
    doc.testata().paProgInvio = qint32(progressivo);
    esito.scritto = true;

    // The invoice already counts as written, so a problem with the preview adds at most a message
    // and never undoes the file.
    if (opzioni.anteprima) {
        const QString cartella = Ambiente::cartellaProgramma();
        const QString scelto = LeggiRiferimento(db, ChiaviFatturaPA::FoglioStile, QString()).trimmed();
        QString foglio = cartella + QStringLiteral("/XSL fatturaordinaria.xsl");
        // The chosen style sheet is used only if it exists in the program folder; otherwise the
        // default one stays.
        if (!scelto.isEmpty() && QFileInfo::exists(cartella + QLatin1Char('/') + scelto))
            foglio = cartella + QLatin1Char('/') + scelto;
        if (!QFileInfo::exists(foglio)) {
            esito.segnalazioni << QStringLiteral("Impossibile trovare il file '%1'. (avviso)").arg(testoFile(foglio));
            ++note;
        } else {
            // The dots of the name become underscores before the extension is added: "abc_1.xml"
            // gives "abc_1_xml.html".
            const QString html = Ambiente::cartellaTempSessione() + QLatin1Char('/')
                                 + QFileInfo(esito.nomeFile).fileName().replace(QLatin1Char('.'), QLatin1Char('_'))
                                 + QStringLiteral(".html");
            // When the preview cannot be made, fileAnteprima stays empty and no message is added.
            if (MakeAnteprimaFatturaElettronica(esito.nomeFile, foglio, html))
                esito.fileAnteprima = html;
        }
    }
    return chiudi();
}

QString PropostaFatturaPA(DatabaseAzienda &db, const DocumentoVendita &doc, const OpzioniFileXml &opzioni)
{
    // Only what names the file: the company, the transmitter and the progressive.
    DatiFatturaPA dati;
    dati.cedente = azienda(db);
    dati.idPaeseTrasmittente = dati.cedente.nazione;
    // A typed transmitter code is taken as it is, even empty; the company's tax code steps in only
    // when the settings were the source, as in GeneraFatturaPA.
    dati.idCodiceTrasmittente = opzioni.datiTrasmittenteDigitati
                                    ? opzioni.codiceTrasmittente.trimmed()
                                    : LeggiRiferimento(db, ChiaviFatturaPA::CFTrasmittente, QString()).trimmed();
    if (dati.idCodiceTrasmittente.isEmpty() && !opzioni.datiTrasmittenteDigitati)
        dati.idCodiceTrasmittente = dati.cedente.codiceFiscale;
    qint64 progressivo = doc.documento().testata.paProgInvio;
    if (progressivo == 0) {
        // Read without lock or transaction, so for an invoice not yet numbered the name is a
        // forecast: if another invoice takes the number in the meantime, GeneraFatturaPA will use
        // a higher one.
        const auto p = ProssimoProgressivoInvioPA(db);
        if (!p)
            return {};
        progressivo = *p;
    }
    dati.progressivoInvio = FormatProgressivoInvio(progressivo);
    // Needed by nomeFile, but not passed on: a proposal has no list of messages to put it in.
    QString avviso;
    return CartellaUscitaSDI(db) + QLatin1Char('/') + nomeFile(dati, avviso);
}

void RegistraScrittoreFatturaPA()
{
    // Both hooks are set together, so that the name proposed and the file generated come from the
    // same rules.
    ImpostaGeneratoreFileXml(&GeneraFatturaPA);
    ImpostaPropostaFileXml(&PropostaFatturaPA);
}
