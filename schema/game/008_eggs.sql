-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- The mystery eggs a character smashed today: a JSON object with "<k-1>奖励" (the kind
-- paid) and "<k-1>倍数" (the multiplier) per smashed egg k; the empty text for a day
-- without one. The daily reset clears it.
ALTER TABLE `角色` ADD COLUMN IF NOT EXISTS `砸蛋` TEXT NULL;
