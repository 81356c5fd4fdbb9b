// The 5-second job of the quests: tasks whose time is up end, and a session whose entry
// in the client table's ID table names no character is put out.
#pragma once

// Timer 10000001, every 5000 ms, on the logic executor.
void _自动组队_周期事件();
