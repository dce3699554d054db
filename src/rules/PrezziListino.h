#pragma once

#include <QString>

class DatabaseAzienda;

// An item's price in a list: "prezzo" of its [Prezzi Di Listino] row, 0 when missing or Null.
double GetPrezzoListino(DatabaseAzienda &db, const QString &articolo, const QString &listino);
// Adds or rewrites the item's row of a list; the copies of item data in the row are emptied.
[[nodiscard]] bool ScriviPrezzoListino(DatabaseAzienda &db,
                                       const QString &articolo,
                                       const QString &listino,
                                       const QString &descrizioneListino,
                                       double prezzo,
                                       double sconto1,
                                       double sconto2);
// Copies every field of an item onto another code (overwriting an item already there) and,
// when asked, the item's list prices too. One transaction: on failure nothing changes and the
// message is shown.
[[nodiscard]] bool DuplicaArticolo(DatabaseAzienda &db,
                                   const QString &origine,
                                   const QString &destinazione,
                                   bool copiaPrezzi);
