-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- Accounts, as far as the game server reads them. Authentication belongs to the login
-- front end; no password is kept here.
CREATE TABLE IF NOT EXISTS `accounts` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `account` VARCHAR(64) NOT NULL,
  `mac` VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  UNIQUE KEY `account` (`account`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
