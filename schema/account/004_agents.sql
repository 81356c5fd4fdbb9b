-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- What the agent windows of the console show of an account, as the registration front end
-- fills it: the agent code the account registered with (yaoqingma, "A1" to "A20"), its
-- registration time and three texts kept as they are. No password column: authentication
-- belongs to the login front end.
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `safe` VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `cookie` VARCHAR(1024) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `yaoqingma` VARCHAR(16) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `regist_time` VARCHAR(32) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `pwds` VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD INDEX IF NOT EXISTS `yaoqingma` (`yaoqingma`);

-- Each agent's recharge orders are the recharge tables A1 to A20 (004_recharge.sql).
