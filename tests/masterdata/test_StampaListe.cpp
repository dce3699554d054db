/*
 * Runs the statements that StampaListe builds for bank agencies and for destinations against the
 * test database and compares the rows they return. Each test inserts its own rows and then walks a
 * table of selections. A selection becomes an IstruzioneReport, whose text and bound values the
 * fixture executes, joining the requested columns of a row with slashes. Whole ordered lists are
 * compared, so a wrong sort order fails a case just as a wrong filter does.
 */
#include "support/DbTest.h"
#include "support/Righe.h"

#include "masterdata/StampaListe.h"

namespace {

class StampaListeDb : public DbTest
{
protected:
    // The order of the column names fixes the order of the fields in the expected strings, so the
    // two must be changed together.
    QStringList righe(const IstruzioneReport &i, const QStringList &colonne)
    {
        return righeLette(db, i.sql, i.valori, colonne);
    }
};

// Agencies only, never a bank's own row, in the range of bank codes.
TEST_P(StampaListeDb, BancheAgenziePerIntervallo)
{
    // A single blank as agency code marks the bank's own row, which holds the ABI code, while the
    // agency rows hold the CAB code. The agencies of 00001 are inserted in reverse order, so the
    // expected order cannot come from insertion.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Banche Clienti\" (\"Codice banca\", \"Codice Agenzia\", "
                                         "\"descrizione\", \"Codice ABI\", \"Codice CAB\") VALUES "
                                         "('00001', ' ', 'Banca Uno', '01005', ''), ('00001', '00002', 'Forli''', '', "
                                         "'13200'), ('00001', '00001', 'Cesena', '', '23900'), "
                                         "('00002', ' ', 'Banca Due', '03069', ''), ('00002', '00001', 'Rimini', '', "
                                         "'24200'), ('00003', ' ', 'Senza agenzie', '', '')")));
    struct Caso
    {
        // An empty string leaves that end of the range open.
        const char *da, *a;
        QStringList attese;
    };
    // Each line merges two rows: Cesena is stored with an empty ABI code and gets 01005 from the
    // row of bank 00001, next to its own 23900.
    const QStringList tutte{QStringLiteral("00001/Banca Uno/00001/Cesena/01005/23900"),
                            QStringLiteral("00001/Banca Uno/00002/Forli'/01005/13200"),
                            QStringLiteral("00002/Banca Due/00001/Rimini/03069/24200")};
    // Both ends are inclusive, since 00001 to 00001 gives the two agencies of that bank. The last
    // range does contain bank 00003, but with no agency it yields no line.
    for (const Caso &c : {Caso{"", "", tutte},
                          Caso{"00002", "", {tutte.at(2)}},
                          Caso{"", "00001", tutte.mid(0, 2)},
                          Caso{"00001", "00001", tutte.mid(0, 2)},
                          Caso{"00003", "00009", {}}})
        EXPECT_EQ(righe(StampaListe::istruzioneBanche(QString::fromLatin1(c.da), QString::fromLatin1(c.a)),
                        {QStringLiteral("Codice Banca"),
                         QStringLiteral("DesBanca"),
                         QStringLiteral("Codice Agenzia"),
                         QStringLiteral("DesAgenzia"),
                         QStringLiteral("Codice ABI"),
                         QStringLiteral("Codice CAB")}),
                  c.attese)
            << c.da << "-" << c.a;
}

// One set of rows serves six selections, so a new row here can change the expected list of several
// cases.
TEST_P(StampaListeDb, DestinazioniPerSelezione)
{
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\") VALUES ('IT', 'Italia')")));
    // Names sort opposite to codes for the two customers with destinations: Alfa is 000003 and
    // Zeta is 000001. This is what tells the "per nome" case from "con sedi".
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\", \"Codice Zona\", \"Codice "
        "Sottozona\") VALUES "
        "('000001', 'Zeta', 'NO', 'A'), ('000002', 'Senza sedi', 'NO', 'B'), ('000003', 'Alfa', 'SU', 'A')")));
    // The supplier shares code 000001 with a customer, so a join on the code without the type
    // would mix their destinations.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione "
                                         "Sociale\") VALUES ('000001', 'Fornitore')")));
    // Record type D is printed as "Destinazione" and S as "Sede diversa". An empty nation code
    // must keep the row and leave the nation's name empty.
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "INSERT INTO \"Destinazioni\" (\"Tipo clifor\", \"Codice Anagrafico\", \"Codice destinazione\", \"Tipo "
        "record\", "
        "\"Descrizione destinazione\", \"Codice Nazione\") VALUES "
        "('C', '000001', '000002', 'S', 'Uffici', 'IT'), ('C', '000001', '000001', 'D', 'Magazzino', ''), "
        "('C', '000003', '000001', 'D', 'Deposito', 'IT'), ('F', '000001', '000001', 'D', 'Del fornitore', '')")));
    using S = StampaListe::SelezioneDestinazioni;
    const auto sel = [](const char *tipo,
                        bool perCodice,
                        bool tutti,
                        const char *da,
                        const char *a,
                        const char *zona,
                        const char *sotto) {
        S s;
        s.tipo = QString::fromLatin1(tipo);
        s.perCodice = perCodice;
        s.tutti = tutti;
        s.daCodice = QString::fromLatin1(da);
        s.aCodice = QString::fromLatin1(a);
        s.zona = QString::fromLatin1(zona);
        s.sottozona = QString::fromLatin1(sotto);
        return s;
    };
    struct Caso
    {
        const char *nome;
        S s;
        QStringList attese;
    };
    // With tutti set, a customer without destinations still gives one line with the other columns
    // empty, "000002////"; without it that customer is left out. Zone NO with subzone B excludes
    // 000001, which is in NO but in subzone A.
    const Caso casi[] = {
        {"con sedi",
         sel("C", true, false, "", "", "", ""),
         {"000001/000001/Magazzino/Destinazione/",
          "000001/000002/Uffici/Sede diversa/Italia",
          "000003/000001/Deposito/Destinazione/Italia"}},
        {"tutti",
         sel("C", true, true, "000002", "", "", ""),
         {"000002////", "000003/000001/Deposito/Destinazione/Italia"}},
        {"fino a",
         sel("C", true, false, "", "000002", "", ""),
         {"000001/000001/Magazzino/Destinazione/", "000001/000002/Uffici/Sede diversa/Italia"}},
        {"zona e sottozona", sel("C", true, true, "", "", "NO", "B"), {"000002////"}},
        {"per nome",
         sel("C", false, false, "", "", "", ""),
         {"000003/000001/Deposito/Destinazione/Italia",
          "000001/000001/Magazzino/Destinazione/",
          "000001/000002/Uffici/Sede diversa/Italia"}},
        {"fornitori", sel("F", true, false, "", "", "", ""), {"000001/000001/Del fornitore/Destinazione/"}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(righe(StampaListe::istruzioneDestinazioni(c.s),
                        {QStringLiteral("Codice Cliente"),
                         QStringLiteral("Codice destinazione"),
                         QStringLiteral("Descrizione destinazione"),
                         QStringLiteral("DesTipoRecord"),
                         QStringLiteral("DesNazioneDest")}),
                  c.attese)
            << c.nome;
}

// Tests written with TEST_P run only once their fixture is instantiated with parameters, which
// happens here.
CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaListeDb);

} // namespace
