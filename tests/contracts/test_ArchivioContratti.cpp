/*
 * Drives the contract store through save, load, change and delete, and compares the result with
 * what the tables hold. A store is first told its customer and its rows, and then saves under a
 * code; code and customer together identify the contract. One test follows the numbering of the
 * rows, one fails each statement in turn, and one lets a second connection change the contract
 * between load and save. The helpers build equal rows and headers on demand, so expected values
 * can be written beside the calls.
 */
#include "ProvaContratti.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/FattureDaContratti.h"

// The contract store: header and rows saved as one, rows numbered from 1 in the grid's order
// and replaced whole, deleted with their contract; a failure anywhere leaves what was stored.

namespace {

// Adds ready-made rows and a header to the common fixture, and a reader that bypasses the store.
class ArchivioContrattiTest : public ProvaContratti
{
protected:
    // Fields that are not parameters get fixed values, so two calls with the same arguments give
    // equal rows and a reread row can be compared whole.
    static RigaContratto rigaDi(const QString &articolo, double quantita, double prezzo, int stato)
    {
        RigaContratto r;
        r.dataInserimento = QDate(2024, 2, 1);
        r.articolo = articolo;
        r.descrizione = QStringLiteral("Voce ") + articolo;
        r.unitaMisura = QStringLiteral("NR");
        r.quantita = quantita;
        r.prezzo = prezzo;
        r.iva = QStringLiteral("022");
        r.stato = stato;
        return r;
    }

    QVariantMap testata() const
    {
        // Neither the contract code nor the customer is in the map: the code is an argument of
        // salva and the customer comes from impostaCliente. The fractions 1.5 and 120.25 would
        // show a column that rounds to whole numbers.
        return {{QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Impianti")},
                {QStringLiteral("Data contratto"), QDate(2024, 1, 10)},
                {QStringLiteral("Data attivazione"), QDate(2024, 1, 31)},
                {QStringLiteral("Descrizione contratto"), QStringLiteral("Assistenza %t")},
                {QStringLiteral("Quantità"), 1.5},
                {QStringLiteral("Prezzo Unitario"), 120.25},
                {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                {QStringLiteral("Tipo rate"), 1},
                {QStringLiteral("Scadenza contratto"), 4}};
    }

    QStringList righeSalvate(const QString &codice, const QString &cliente)
    {
        // Each row becomes one text of number, item, quantity, price and state: "1/B/2/10.5/0" is
        // row 1, item B, quantity 2, price 10.5, state 0.
        return righeLette(db,
                          QStringLiteral(
                              "SELECT * FROM \"Contratti periodici righe\" WHERE \"Codice contratto\" = ? AND "
                              "\"Codice Cliente\" = ? ORDER BY \"riga\""),
                          {codice, cliente},
                          {QStringLiteral("riga"),
                           QStringLiteral("Codice Articolo"),
                           QStringLiteral("Quantità"),
                           QStringLiteral("Prezzo Unitario"),
                           QStringLiteral("Stato riga")});
    }
};

TEST_P(ArchivioContrattiTest, RigheRinumerateSostituiteECancellateColContratto)
{
    ArchivioContratti a(db);
    a.impostaCliente(QStringLiteral("000012"));
    // B stands before A on purpose for the check: rows sorted by item instead of kept in the given
    // order would come out with A as number 1.
    a.impostaRighe({rigaDi(QStringLiteral("B"), 2, 10.5, 0), rigaDi(QStringLiteral("A"), 1, 3, 2)});
    ASSERT_EQ(a.salva(QStringLiteral("C1"), testata(), 7), AnagraficaBase::Esito::Salvato);
    EXPECT_EQ(righeSalvate(QStringLiteral("C1"), QStringLiteral("000012")),
              (QStringList{QStringLiteral("1/B/2/10.5/0"), QStringLiteral("2/A/1/3/2")}));
    const auto letta = a.carica(QStringLiteral("C1"), 7);
    ASSERT_TRUE(letta);
    EXPECT_EQ(letta->value(QStringLiteral("Quantità")).toDouble(), 1.5);
    EXPECT_EQ(letta->value(QStringLiteral("Scadenza contratto")).toInt(), 4);
    const auto righe = a.leggiRighe(QStringLiteral("C1"), QStringLiteral("000012"));
    ASSERT_TRUE(righe);
    // The whole rows are compared, so date, description, unit and VAT code must survive the round
    // trip as well as the columns righeSalvate shows.
    EXPECT_EQ(*righe,
              (QList<RigaContratto>{rigaDi(QStringLiteral("B"), 2, 10.5, 0), rigaDi(QStringLiteral("A"), 1, 3, 2)}));

    // The same code for another customer is another contract.
    ArchivioContratti altro(db);
    altro.impostaCliente(QStringLiteral("000013"));
    altro.impostaRighe({rigaDi(QStringLiteral("Z"), 1, 1, 0)});
    ASSERT_EQ(altro.salva(QStringLiteral("C1"), testata(), 8), AnagraficaBase::Esito::Salvato);

    // Saved again with a row removed and one inserted first: numbered again from 1.
    a.impostaRighe({rigaDi(QStringLiteral("N"), 4, 0, 1), rigaDi(QStringLiteral("A"), 1, 3, 2)});
    ASSERT_EQ(a.salva(QStringLiteral("C1"), testata(), 7), AnagraficaBase::Esito::Salvato);
    // N takes number 1 and A keeps 2. The list is compared complete, so a B left over from the
    // first save would make it fail.
    EXPECT_EQ(righeSalvate(QStringLiteral("C1"), QStringLiteral("000012")),
              (QStringList{QStringLiteral("1/N/4/0/1"), QStringLiteral("2/A/1/3/2")}));

    // Deleted with its rows: the code used again starts with none; the other customer's stays.
    ASSERT_TRUE(a.elimina(QStringLiteral("C1")));
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Contratti periodici"),
                         QStringLiteral("\"Codice Cliente\" = ?"),
                         {QStringLiteral("000012")}),
              0);
    EXPECT_TRUE(righeSalvate(QStringLiteral("C1"), QStringLiteral("000012")).isEmpty());
    EXPECT_EQ(righeSalvate(QStringLiteral("C1"), QStringLiteral("000013")), QStringList{QStringLiteral("1/Z/1/1/0")});
    // The save with no rows would bring to light any row the deletion had left under the same code
    // and customer.
    a.impostaRighe({});
    ASSERT_EQ(a.salva(QStringLiteral("C1"), testata(), 7), AnagraficaBase::Esito::Salvato);
    EXPECT_TRUE(righeSalvate(QStringLiteral("C1"), QStringLiteral("000012")).isEmpty());
}

TEST_P(ArchivioContrattiTest, GuastoInOgniIstruzione)
{
    ArchivioContratti a(db);
    a.impostaCliente(QStringLiteral("000012"));
    a.impostaRighe({rigaDi(QStringLiteral("A"), 1, 1, 0), rigaDi(QStringLiteral("B"), 2, 2, 2)});
    // This stored contract is the starting point of the change and the deletion below, so it is
    // saved before any fault is set.
    ASSERT_EQ(a.salva(QStringLiteral("C1"), testata(), 7), AnagraficaBase::Esito::Salvato);
    ASSERT_TRUE(a.carica(QStringLiteral("C1"), 7));
    // A fresh store at each run, so nothing a failed run left in memory can help or hinder the
    // next one.
    const auto nuovo = [&] {
        ArchivioContratti b(db);
        b.impostaCliente(QStringLiteral("000013"));
        b.impostaRighe({rigaDi(QStringLiteral("X"), 1, 1, 0), rigaDi(QStringLiteral("Y"), 1, 1, 0)});
        return b.salva(QStringLiteral("C9"), testata(), 9) == AnagraficaBase::Esito::Salvato;
    };
    guastoInOgniIstruzione(
        "new contract", [] {}, nuovo);
    // Here the same store serves every run: after a failed save it must still be able to save, not
    // only leave the tables alone. Two rows are replaced by one, so a fault between removing the
    // old rows and writing the new one would show in the snapshot.
    guastoInOgniIstruzione(
        "changed contract",
        [] {},
        [&] {
            a.impostaRighe({rigaDi(QStringLiteral("C"), 3, 3, 0)});
            QVariantMap t = testata();
            t.insert(QStringLiteral("NOTE"), QStringLiteral("rivisto"));
            return a.salva(QStringLiteral("C1"), t, 7) == AnagraficaBase::Esito::Salvato;
        });
    // Kept last because its final run succeeds and takes C1 away.
    guastoInOgniIstruzione(
        "delete", [] {}, [&] { return a.elimina(QStringLiteral("C1")); });
}

// The contract window holds a contract while the contract invoicing marks it on another
// workstation; "Sì" at the save writes the window's changes and keeps the last-invoiced date and
// the once-only row invoiced, so the same instalment is refused the second time.
TEST_P(ArchivioContrattiTest, SiAllaDomandaTieneLeMarcheDellaFatturazione)
{
    ArchivioContratti a(db);
    a.impostaCliente(QStringLiteral("000012"));
    a.impostaRighe({rigaDi(QStringLiteral("A"), 1, 1, 0), rigaDi(QStringLiteral("B"), 2, 2, 2)});
    ASSERT_EQ(a.salva(QStringLiteral("C1"), testata(), 7), AnagraficaBase::Esito::Salvato);
    ASSERT_TRUE(a.carica(QStringLiteral("C1"), 7));
    // Row A is read here with state 0, before the invoicing changes it; this is the old copy the
    // window will hand back.
    const auto lette = a.leggiRighe(QStringLiteral("C1"), QStringLiteral("000012"));
    ASSERT_TRUE(lette);

    // A second connection to the same company plays the other workstation, with its own
    // transaction.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    // Contract C1 of customer 000012 invoiced up to 31 March 2024, with row 1 as the once-only row
    // to mark.
    const QList<ContrattoFatturato> fatturati{{QStringLiteral("C1"), QStringLiteral("000012"), QDate(2024, 3, 31), {1}}};
    // True only when the transaction opened, the marking was accepted and the commit went through.
    // The reason text is not looked at.
    const auto marca = [&] {
        TransazioneAzienda tr(altra);
        QString perche;
        return tr.valida() && MarcaContrattiFatturati(altra, 9, fatturati, perche) && tr.commit();
    };
    // Must come after the load above: it is what makes the copy held by `a` out of date.
    ASSERT_TRUE(marca());

    // The window's copy: the date it showed empty, its rows as it read them, a note typed.
    QVariantMap t = testata();
    // Empty is what the window had loaded, so this is not a date the user cleared, and the save
    // has to tell the two apart.
    t.insert(QStringLiteral("Data ultima fatturazione"), QString());
    t.insert(QStringLiteral("NOTE"), QStringLiteral("rivisto"));
    a.impostaRighe(*lette);
    // The answer is set before the save, since the question is asked from within salva.
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_EQ(a.salva(QStringLiteral("C1"), t, 7), AnagraficaBase::Esito::Salvato);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                               "Si desidera proseguire sovrascrivendo le variazioni?")));
    // Row A was read with state 0 and handed back with 0, while the table holds 1: the user did
    // not touch it, so the 1 stays. Row B keeps its 2, as the invoicing did not name it.
    EXPECT_EQ(righeSalvate(QStringLiteral("C1"), QStringLiteral("000012")),
              (QStringList{QStringLiteral("1/A/1/1/1"), QStringLiteral("2/B/2/2/2")}));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Data ultima fatturazione\", \"NOTE\" FROM \"Contratti periodici\" "
                                        "WHERE \"Codice contratto\" = 'C1'"),
                         {}));
    ASSERT_TRUE(q.next());
    // The date comes from the invoicing and the note from the window: both writers' changes end up
    // in the same record.
    EXPECT_EQ(q.data(QStringLiteral("Data ultima fatturazione")).date(), QDate(2024, 3, 31));
    EXPECT_EQ(q.testo(QStringLiteral("NOTE")), QStringLiteral("rivisto"));
    // The store also reports the date it kept, although the map passed to salva had it empty.
    EXPECT_EQ(a.marcheLotto().value(QStringLiteral("Data ultima fatturazione")).isNull(), false);
    // On SQLite a SELECT not yet finished can hold a read lock against the other connection's
    // write. The marking below would then fail because of the lock and not because the instalment
    // was already invoiced.
    q.qt().finish();
    EXPECT_FALSE(marca()) << "the same instalment is never invoiced twice";

    // What the user changes in the window is written: a row put back to invoice, a date typed.
    ASSERT_TRUE(a.carica(QStringLiteral("C1"), 7));
    auto righe = *a.leggiRighe(QStringLiteral("C1"), QStringLiteral("000012"));
    righe[0].stato = 0;
    a.impostaRighe(righe);
    // Typed as day/month/year text, as a field would give it. It is earlier than the stored 31
    // March, so a save that merely kept the later date would fail the check at the end.
    t.insert(QStringLiteral("Data ultima fatturazione"), QStringLiteral("29/02/2024"));
    ASSERT_EQ(a.salva(QStringLiteral("C1"), t, 7), AnagraficaBase::Esito::Salvato);
    EXPECT_EQ(righeSalvate(QStringLiteral("C1"), QStringLiteral("000012")),
              (QStringList{QStringLiteral("1/A/1/1/0"), QStringLiteral("2/B/2/2/2")}));
    Query d(db);
    ASSERT_TRUE(d.esegui(QStringLiteral("SELECT \"Data ultima fatturazione\" FROM \"Contratti periodici\" WHERE "
                                        "\"Codice contratto\" = 'C1'"),
                         {}));
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.data(QStringLiteral("Data ultima fatturazione")).date(), QDate(2024, 2, 29));
}

// The tests above are parameterised and run only through this line, once for each database engine.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ArchivioContrattiTest);

} // namespace
