#pragma once

#include <QtGlobal>

class DatabaseAzienda;
class QObject;

// The two prints of a stored bank list: through its layout "Stampa distinta effetti.xml", and
// drawn line by line on landscape pages (35 rows a page). Each asks the destination first (a
// cancel ends it silently); false when nothing was delivered.
bool StampaReportDistinta(DatabaseAzienda &db, qint32 numero, QObject *finestra);
bool StampaDistintaBak(DatabaseAzienda &db, qint32 numero, QObject *finestra);
