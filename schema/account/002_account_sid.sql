-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- The account's sid: the key the login front end gives the account, and the one table 角色
-- stores with every character of it. The GM tools go from an account to its characters
-- and back through it.
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `sid` VARCHAR(32) NOT NULL DEFAULT '' AFTER `id`;
ALTER TABLE `accounts` ADD INDEX IF NOT EXISTS `sid` (`sid`);
