-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- What the GM tools write of an account: its ban ('0' none, '1' for good, '1|<until>' up to
-- that time in seconds) and its rights ('1000' a customer-service account, '0' a player).
-- The login front end reads both.
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `ban` VARCHAR(32) NOT NULL DEFAULT '0';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `quanxian` VARCHAR(16) NOT NULL DEFAULT '0';
